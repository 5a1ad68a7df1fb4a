// The bosses' base and the protocol steps they share: the type test, death, the common
// damage rules and the health fill, on a test boss in a running level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses/boss.h"
#include "game/counterhit.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/player/player.h"
#include "support/levelsim.h"
#include "support/standins.h"

namespace {

using testkit::LevelSim;
using testkit::BossStandin;

// Both names must match the paths the boss really plays. Several tests expect a count of zero, and
// with a misspelt name those would pass without testing anything.
constexpr const char* kFill = "tolvanu:bosshp.wav";
constexpr const char* kImmune = "tolvanu:invulnerability.wav";

// A boss of one hit point, waiting, that takes hits by the common rules.
BossStandin RuledBoss(float x = 0, float y = 0) {
    BossStandin boss = BossStandin::Live(x, y);
    // The health fill starts from this one point, so reaching 20 takes 19 steps. It is also just
    // enough for the boss not to count as dead.
    boss.hp = 1;
    boss.status = Boss::StatusWaiting;
    boss.takesHits = true;
    return boss;
}

// The boss stands beside the player, in view.
void StartFight(LevelSim& sim) {
    sim.BossAs(RuledBoss());
    sim.Rows({"            ", "            ", "            ", "            ", "   P  B     ", "############"}).Start();
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_NE(dynamic_cast<BossStandin*>(Boss::instance), nullptr);
    // Drops whatever sounded while the level started, so the tests count from zero; BossDamage
    // even compares the total number of sounds.
    sim.record.Clear();
}

// The cast is unchecked and relies on StartFight having tested the type of the running boss.
BossStandin* TheBoss() { return static_cast<BossStandin*>(Boss::instance); }

TEST(BossIs, AnswersItsClassTheBaseAndTheFinisherQuestion) {
    BossStandin prototype;
    EXPECT_TRUE(prototype.IsDead());
    EXPECT_FALSE(prototype.Is(1337));
    BossStandin boss = RuledBoss(0, 0);
    EXPECT_TRUE(boss.Is(Types::Get<BossStandin>()));
    EXPECT_TRUE(boss.Is(Types::Get<Boss>()));
    EXPECT_FALSE(boss.Is(Types::Get<Monster>()));
    EXPECT_FALSE(boss.Is(Types::Get<Projectile>()));
    // 1337 is no class here but the finisher's question: the answer follows comboable, as the next
    // two lines show.
    EXPECT_FALSE(boss.Is(1337));
    boss.comboable = true;
    EXPECT_TRUE(boss.Is(1337));
    // The expected text is a mangled type name, the length 4 followed by the name, so it depends
    // on the compiler's ABI.
    EXPECT_EQ(Types::GetInstance()->getTypeName(Types::Get<Boss>()), "4Boss");
}

TEST(BossIs, KillAndNegativeHitPointsAreDeath) {
    BossStandin boss = RuledBoss(0, 0);
    EXPECT_FALSE(boss.IsDead());
    boss.Kill();
    EXPECT_TRUE(boss.IsDead());
    boss.hp = -5;
    EXPECT_TRUE(boss.IsDead());
}

TEST(BossCopying, TheBaseFieldsArrive) {
    BossStandin boss = RuledBoss(3, 4);
    boss.contactDamage = 5;
    boss.status = 3;
    boss.hp = 17;
    boss.facing = 1;
    boss.comboable = true;
    const BossStandin copy(boss);
    EXPECT_EQ(copy.contactDamage, 5);
    EXPECT_EQ(copy.status, 3);
    EXPECT_EQ(copy.hp, 17);
    EXPECT_EQ(copy.facing, 1);
    EXPECT_TRUE(copy.comboable);
    EXPECT_EQ(copy.box.x, 3);
    EXPECT_EQ(copy.typeId, Types::Get<BossStandin>());
}

// One hit by the common rules: what it costs, what it sounds, what it reports.
struct HitCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // googletest accepts there.
    const char* name;
    int hp;
    bool immune;
    int amount;
    int hpAfter;
    Boss::Hit hit;
    // Also the total of all sounds expected, since no other sound may accompany a hit.
    int immuneSounds;
};

class BossDamage : public ::testing::TestWithParam<HitCase> {};

TEST_P(BossDamage, FollowsTheCommonRules) {
    const HitCase& c = GetParam();
    LevelSim sim;
    StartFight(sim);
    BossStandin* boss = TheBoss();
    boss->hp = c.hp;
    boss->immune = c.immune;
    // The hit has no dealer, so the common rules must work with a null one.
    boss->NotifyDamage(nullptr, c.amount);
    EXPECT_EQ(boss->hp, c.hpAfter);
    ASSERT_EQ(boss->hits.size(), 1u);
    EXPECT_EQ(boss->hits[0], c.hit);
    EXPECT_EQ(sim.record.Played(kImmune), c.immuneSounds);
    EXPECT_EQ(static_cast<int>(sim.record.sounds.size()), c.immuneSounds);
    EXPECT_EQ(boss->remains, c.hit == Boss::Hit::Fatal ? 1 : 0);
}

// Hit points are not clamped at zero: 2 less 5 leaves -3 and is fatal. A counter hit is ignored
// ahead of the immunity test, so even an immune boss stays silent, while an ordinary hit of 3 on
// it costs nothing and sounds once.
INSTANTIATE_TEST_SUITE_P(Cases, BossDamage,
                         ::testing::Values(HitCase{"hurt", 10, false, 1, 9, Boss::Hit::Hurt, 0},
                                           HitCase{"counterHit", 10, false, kCounterHit, 10, Boss::Hit::Ignored, 0},
                                           HitCase{"counterHitImmune", 10, true, kCounterHit, 10, Boss::Hit::Ignored,
                                                   0},
                                           HitCase{"immune", 10, true, 3, 10, Boss::Hit::Immune, 1},
                                           HitCase{"leftAtOne", 2, false, 1, 1, Boss::Hit::Hurt, 0},
                                           HitCase{"twoToMinusThree", 2, false, 5, -3, Boss::Hit::Fatal, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BossDamage, ACorpseTakesNoMoreHits) {
    LevelSim sim;
    StartFight(sim);
    BossStandin* boss = TheBoss();
    boss->hp = 2;
    boss->NotifyDamage(nullptr, 5);
    boss->NotifyDamage(nullptr, 1);
    // Immunity would normally sound; the silence expected below shows that death is tested first.
    boss->immune = true;
    boss->NotifyDamage(nullptr, 1);
    EXPECT_EQ(boss->hp, -3);
    EXPECT_EQ(boss->remains, 1);
    EXPECT_EQ(sim.record.Played(kImmune), 0);
}

// The positional sound is placed by the level and not heard outside its update area;
// the plain one is heard wherever the boss is.
TEST(BossDamage, ThePlainVoiceSoundsOutOfView) {
    LevelSim sim;
    StartFight(sim);
    BossStandin* boss = TheBoss();
    boss->immune = true;
    boss->box.x += 2000;
    // Being immune, the boss keeps its hit point, so the second hit below still meets a living
    // boss and differs only in the voice.
    boss->NotifyDamage(nullptr, 1);
    EXPECT_EQ(sim.record.Played(kImmune), 0);
    boss->voice = Boss::Voice::Plain;
    boss->NotifyDamage(nullptr, 1);
    EXPECT_EQ(sim.record.Played(kImmune), 1);
}

TEST(BossHealthFill, NineteenStepsOfOnePointFourFreeThePlayerAtTwenty) {
    LevelSim sim;
    StartFight(sim);
    BossStandin* boss = TheBoss();
    Player* body = sim.Body();
    ASSERT_NE(body, nullptr);
    // The test sets the lock itself, to see the fill release it.
    body->inputLocked = true;
    boss->status = Boss::StatusIntro;
    boss->filling = true;
    // Steps of 0.7: a point every second frame, the first at once.
    for (int frame = 0; frame < 37; ++frame) {
        sim.Frame({}, 0.7f);
        // Frame 0 gives 1 point and hp 2, frames 2 and 3 give 2 points, and frame 36, the last,
        // gives 19 points and hp 20.
        const int points = frame / 2 + 1;
        ASSERT_EQ(boss->hp, 1 + points) << "frame " << frame;
        ASSERT_EQ(sim.record.Played(kFill), points);
        ASSERT_EQ(body->inputLocked, boss->hp < 20) << "frame " << frame;
        ASSERT_EQ(boss->status, boss->hp < 20 ? Boss::StatusIntro : Boss::StatusFight);
    }
    EXPECT_EQ(boss->hp, 20);
    // Four more frames make 2.8, time for two more points, so a fill that failed to stop at 20
    // would show.
    sim.Frames(4, {}, 0.7f);
    EXPECT_EQ(boss->hp, 20);
    EXPECT_EQ(sim.record.Played(kFill), 19);
}

}  // namespace
