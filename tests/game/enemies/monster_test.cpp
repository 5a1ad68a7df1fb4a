// The enemy base: construction, damage, the type test, the default attack and copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bosses/boss.h"
#include "game/counterhit.h"
#include "game/enemies/projectile.h"
#include "game/save/score.h"
#include "support/arena.h"

namespace {

using testkit::Arena;
using testkit::JournalMonster;

// The combo marker's one colour, which no palette replaces.
constexpr uint32_t kMarker = 0xFF3070D0;

// Open space with room for journal monsters and the combo marker's sheet, in which the
// test places monsters, walls and platforms at boxes of its own. With the dog, it
// stands in the bottom left cell, far from the test's boxes.
testkit::ArenaPlan Room(bool player = false) {
    // Eight slots is a number the tests rely on: AFullPoolSaysSoAndSpawnsNothing fills the pool
    // with exactly eight monsters before it asks for one more. The warning sheet has to be there
    // for a monster's marker to load.
    testkit::ArenaPlan plan = testkit::ArenaPlan().Monsters(8).Art("warning.png", 4, 4, kMarker);
    if (player) plan.Player();
    return plan;
}

TEST(MonsterMaking, TheValueConstructorGivesTheBaseDefaults) {
    Arena arena(Room());
    const Monster m(100, 50, 7, Heavy);
    EXPECT_EQ(m.box.x, 100);
    // The box is not placed at the y passed in: 50 becomes 34, 16 less, while x is taken
    // unchanged. With a height of 24 the feet end at 58.
    EXPECT_EQ(m.box.y, 34);
    EXPECT_EQ(m.box.w, 12);
    EXPECT_EQ(m.box.h, 24);
    EXPECT_FALSE(m.solid);
    EXPECT_EQ(m.hp, 3);
    EXPECT_EQ(m.mobId, 7);
    EXPECT_EQ(m.mobType, Heavy);
    EXPECT_EQ(m.typeId, Types::Get<Monster>());
    // This is the mangled spelling GCC and Clang give a type name, its length (7) and then the
    // name, so a compiler that spells type names differently would fail here.
    EXPECT_EQ(Types::GetInstance()->getTypeName(m.typeId), "7Monster");
    EXPECT_FLOAT_EQ(m.turnTimer, m.turnTime);
    EXPECT_FLOAT_EQ(m.vy, 15);
    EXPECT_EQ(m.facing, 1);
    EXPECT_TRUE(m.onGround);
    EXPECT_FALSE(m.jumping);
    // The level's fixed images hold the marker.
    EXPECT_TRUE(m.warning.IsLoaded());
}

// No arena is made here, so there is no loaded sheet to take the marker from. Construction must
// still succeed and set the other defaults.
TEST(MonsterMaking, WithoutAStateTheMarkerStaysEmpty) {
    const Monster m(0, 0, 0, Normal);
    EXPECT_FALSE(m.warning.IsLoaded());
    EXPECT_EQ(m.hp, 3);
}

// C++ does not dispatch a virtual call to a derived override while the base constructor runs, so
// the base alone could not produce this entry. Exactly one entry means the hook ran once, and the
// type id must be the derived class's, not Monster's.
TEST(MonsterMaking, AnEnemyClassRunsItsOwnOnMake) {
    Arena arena(Room());
    const JournalMonster m(0, 0, 3);
    EXPECT_EQ(m.journal, std::vector<std::string>{"OnMake"});
    EXPECT_EQ(m.typeId, Types::Get<JournalMonster>());
}

// The prototypes are dead, and every field has a value (a sanitizer build reads them all).
TEST(MonsterMaking, PrototypesAreDeadAndWhole) {
    Monster monster;
    Projectile shot;
    Boss boss;
    EXPECT_TRUE(monster.IsDead());
    EXPECT_TRUE(shot.IsDead());
    EXPECT_TRUE(boss.IsDead());
    EXPECT_TRUE(monster.Is(Types::Get<Monster>()));
    EXPECT_TRUE(shot.Is(Types::Get<Projectile>()));
    // 1337 is not a class id but the question whether a monster is comboable; a fresh boss answers
    // no.
    EXPECT_FALSE(boss.Is(1337));
    EXPECT_EQ(monster.state, 0);
    EXPECT_EQ(monster.shotCounter, 0);
    EXPECT_FALSE(monster.jumping);
    EXPECT_EQ(shot.frame, 0);
    EXPECT_EQ(shot.row, 0);
    EXPECT_EQ(boss.status, Boss::StatusNone);
    // A prototype faces 0, unlike a monster made with the value constructor, which starts at 1.
    EXPECT_EQ(boss.facing, 0);
    EXPECT_EQ(boss.contactDamage, 2);
}

// What one damage message does, by amount and the monster's state.
struct DamageCase {
    // Also becomes the end of the test's name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* name;
    // Health before the hit; hpAfter is what remains.
    int hp;
    bool hitFlash;
    int amount;
    float hitTimer;  // after
    int hpAfter;
    int points;  // added to the score
    int deaths;
    // The exact hook calls in order, each OnDamaged with the amount it received.
    std::vector<std::string> journal;
};

class MonsterDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(MonsterDamage, ReachesOnDamagedFlashesAndScoresOnce) {
    const DamageCase& c = GetParam();
    Arena arena(Room());
    JournalMonster* m = arena.Monster({100, 40, 12, 24});
    // Drops what was journaled while the monster was made, so that only the damage calls are
    // compared.
    m->journal.clear();
    m->hp = c.hp;
    m->hitFlash = c.hitFlash;
    // The score is global and may not be zero when the test starts, so only the difference is
    // checked.
    const auto before = g_score.GetLocalScore();
    m->NotifyDamage(nullptr, c.amount);
    // A second message on what the first one killed changes nothing more.
    if (c.deaths > 0) m->NotifyDamage(nullptr, 1);
    EXPECT_FLOAT_EQ(m->hitTimer, c.hitTimer);
    EXPECT_EQ(m->hp, c.hpAfter);
    EXPECT_EQ(g_score.GetLocalScore() - before, c.points);
    EXPECT_EQ(m->Count("OnDie"), c.deaths);
    // For the killing cases this also shows that the second message never reached OnDamaged: the
    // list still has one such entry, followed by one OnDie.
    EXPECT_EQ(m->journal, c.journal);
}

// A normal hit subtracts the amount and starts the 0.5 flash, so 3 - 1 leaves 2. The counter hit
// and an amount of 0 still reach OnDamaged but cost no health and start no flash. Without hitFlash
// the health drops, 3 - 2 = 1, and the timer stays 0. Health is not clamped: 2 - 5 leaves -3,
// still worth the same 10 points and one OnDie. A monster already at 0 ignores the message
// altogether.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonsterDamage,
    ::testing::Values(DamageCase{"slash", 3, true, 1, 0.5f, 2, 0, 0, {"OnDamaged:1"}},
                      DamageCase{"counterHit", 3, true, kCounterHit, 0, 3, 0, 0, {"OnDamaged:9999"}},
                      DamageCase{"heavyCounter", 3, true, 0, 0, 3, 0, 0, {"OnDamaged:0"}},
                      DamageCase{"noFlash", 3, false, 2, 0, 1, 0, 0, {"OnDamaged:2"}},
                      DamageCase{"killing", 1, true, 1, 0.5f, 0, 10, 1, {"OnDamaged:1", "OnDie"}},
                      DamageCase{"overkill", 2, true, 5, 0.5f, -3, 10, 1, {"OnDamaged:5", "OnDie"}},
                      DamageCase{"alreadyDead", 0, true, 1, 0, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share the fixture's name because the parameterised tests are registered under
// Cases/MonsterDamage. A filter on MonsterDamage.* therefore runs this one and not the table.
TEST(MonsterDamage, KillNeitherScoresNorDies) {
    Arena arena(Room());
    JournalMonster* m = arena.Monster({100, 40, 12, 24});
    m->journal.clear();
    const auto before = g_score.GetLocalScore();
    m->Kill();
    EXPECT_TRUE(m->IsDead());
    EXPECT_EQ(g_score.GetLocalScore(), before);
    EXPECT_TRUE(m->journal.empty());
    // Overkill leaves health below zero, as in the -3 case above, so negative values must read as
    // dead too.
    m->hp = -5;
    EXPECT_TRUE(m->IsDead());
}

TEST(MonsterIs, AnswersItsClassesAndTheFinisherQuestion) {
    Arena arena(Room());
    JournalMonster* m = arena.Monster({100, 40, 12, 24});
    EXPECT_TRUE(m->Is(Types::Get<Monster>()));
    EXPECT_TRUE(m->Is(Types::Get<JournalMonster>()));
    EXPECT_FALSE(m->Is(Types::Get<Boss>()));
    EXPECT_FALSE(m->Is(Types::Get<Projectile>()));
    EXPECT_FALSE(m->Is(1337));
    m->comboable = true;
    // Same call as two lines up; only comboable has changed, so the answer follows that flag and
    // not the type.
    EXPECT_TRUE(m->Is(1337));
}

// The default attack's animation by weight: four frames of 1.5, or of 2.5 when heavy.
struct AttackCase {
    MobType type;
    int frames;
    float frameTime;
};

class DefaultAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(DefaultAttack, PlaysTheAttackRowForItsWeight) {
    const AttackCase& c = GetParam();
    Monster m(0, 0, 0, c.type);
    // Frame 2 and state 9 are planted so the checks can tell what Attack resets from what it
    // leaves: the frame must return to 0, the state must stay 9.
    m.frame = 2;
    m.state = 9;
    m.Attack();
    EXPECT_TRUE(m.attacking);
    EXPECT_FALSE(m.attackDone);
    EXPECT_EQ(m.frame, 0);
    EXPECT_EQ(m.row, m.attackRow);
    EXPECT_EQ(m.frameCount, c.frames);
    EXPECT_FLOAT_EQ(m.frameTime, c.frameTime);
    // The timer starts with one full frame time, so the first frame is shown as long as the
    // others.
    EXPECT_FLOAT_EQ(m.frameTimer, c.frameTime);
    EXPECT_EQ(m.state, 9);
}

// The cast value 1 is neither Normal nor Heavy: it gets the lighter frame time of 1.5 but a single
// frame instead of four.
INSTANTIATE_TEST_SUITE_P(Weights, DefaultAttack,
                         ::testing::Values(AttackCase{Normal, 4, 1.5f}, AttackCase{Heavy, 4, 2.5f},
                                           AttackCase{static_cast<MobType>(1), 1, 1.5f}));

// Every Monster field off its default, so a copy that drops one shows.
void OffDefaults(Monster& m, Sprite sheet) {
    // A new Monster field needs a line here and one in ExpectSameFields. If it is missing here, a
    // copy that drops it compares default with default and passes; if it is missing there, nothing
    // looks at it.
    m.box = {31, 32, 33, 34};
    m.circle = Circle{5, 6, 7};
    m.solid = true;
    m.layer = 4;
    m.angle = 0.25f;
    m.mobType = Heavy;
    m.silentHit = true;
    m.mobId = 12;
    m.hitFlash = false;
    m.hitTimer = 0.1f;
    m.hitTime = 0.2f;
    m.ledgeCheck = false;
    m.vy = -3;
    m.jumpCooldown = 4;
    m.mirrorLeft = false;
    m.noClip = true;
    m.creatureCollision = false;
    m.collideAll = true;
    m.noFall = true;
    m.drawOffsetY = 3;
    m.drawOffsetX = 5;
    m.behaviourTimer = 6;
    m.attacking = true;
    m.attackCooldown = 7;
    m.attackDone = false;
    m.turnPending = true;
    m.frame = 2;
    m.row = 3;
    m.frameCount = 5;
    m.frameTimer = 0.3f;
    m.frameTime = 0.4f;
    m.attackRow = 6;
    m.hurtsOnContact = false;
    m.body = sheet;
    m.effect = sheet;
    m.warning = sheet;
    m.hp = 9;
    m.showHitbox = true;
    m.walkRow = 7;
    m.idleRow = 8;
    m.facing = 0;
    m.turnTimer = 0.6f;
    m.walkAnim = true;
    m.jumping = true;
    m.onGround = false;
    m.lastVx = -2;
    m.shotCounter = 11;
    m.knockback = 1.5f;
    m.gravity = 2;
    m.turnTime = 3;
    m.comboable = true;
    m.effectOnAttack = true;
    m.animationPaused = true;
    m.state = 13;
    m.frameWidth = 20;
    m.frameHeight = 21;
    m.points = 50;
    m.effectRow = 2;
    m.effectFrameWidth = 22;
    m.effectFrameHeight = 23;
    m.effectOffsetY = 1.5f;
    // One offset per facing, with different values so that a copy that mixes up the two entries is
    // noticed.
    m.effectOffsetX[0] = 2.5f;
    m.effectOffsetX[1] = 3.5f;
    m.effectAlways = true;
    m.effectClip = false;
}

void ExpectSameFields(const Monster& a, const Monster& b) {
    // Floats are compared exactly throughout, since copying does no arithmetic that could round.
    // EXPECT carries on after a failure, so one run lists every field that was lost.
    EXPECT_EQ(a.box.x, b.box.x);
    EXPECT_EQ(a.box.y, b.box.y);
    EXPECT_EQ(a.box.w, b.box.w);
    EXPECT_EQ(a.box.h, b.box.h);
    EXPECT_EQ(a.circle.x, b.circle.x);
    EXPECT_EQ(a.circle.radius, b.circle.radius);
    EXPECT_EQ(a.solid, b.solid);
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.angle, b.angle);
    // OffDefaults leaves this one as the constructor set it, so both sides should hold the
    // prototype's own class.
    EXPECT_EQ(a.typeId, b.typeId);
    EXPECT_EQ(a.mobType, b.mobType);
    EXPECT_EQ(a.silentHit, b.silentHit);
    EXPECT_EQ(a.mobId, b.mobId);
    EXPECT_EQ(a.hitFlash, b.hitFlash);
    EXPECT_EQ(a.hitTimer, b.hitTimer);
    EXPECT_EQ(a.hitTime, b.hitTime);
    EXPECT_EQ(a.ledgeCheck, b.ledgeCheck);
    EXPECT_EQ(a.vy, b.vy);
    EXPECT_EQ(a.jumpCooldown, b.jumpCooldown);
    EXPECT_EQ(a.mirrorLeft, b.mirrorLeft);
    EXPECT_EQ(a.noClip, b.noClip);
    EXPECT_EQ(a.creatureCollision, b.creatureCollision);
    EXPECT_EQ(a.collideAll, b.collideAll);
    EXPECT_EQ(a.noFall, b.noFall);
    EXPECT_EQ(a.drawOffsetY, b.drawOffsetY);
    EXPECT_EQ(a.drawOffsetX, b.drawOffsetX);
    EXPECT_EQ(a.behaviourTimer, b.behaviourTimer);
    EXPECT_EQ(a.attacking, b.attacking);
    EXPECT_EQ(a.attackCooldown, b.attackCooldown);
    EXPECT_EQ(a.attackDone, b.attackDone);
    EXPECT_EQ(a.turnPending, b.turnPending);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.frameCount, b.frameCount);
    EXPECT_EQ(a.frameTimer, b.frameTimer);
    EXPECT_EQ(a.frameTime, b.frameTime);
    EXPECT_EQ(a.attackRow, b.attackRow);
    EXPECT_EQ(a.hurtsOnContact, b.hurtsOnContact);
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.showHitbox, b.showHitbox);
    EXPECT_EQ(a.walkRow, b.walkRow);
    EXPECT_EQ(a.idleRow, b.idleRow);
    EXPECT_EQ(a.facing, b.facing);
    EXPECT_EQ(a.turnTimer, b.turnTimer);
    EXPECT_EQ(a.walkAnim, b.walkAnim);
    EXPECT_EQ(a.jumping, b.jumping);
    EXPECT_EQ(a.onGround, b.onGround);
    EXPECT_EQ(a.lastVx, b.lastVx);
    EXPECT_EQ(a.shotCounter, b.shotCounter);
    EXPECT_EQ(a.knockback, b.knockback);
    EXPECT_EQ(a.gravity, b.gravity);
    EXPECT_EQ(a.turnTime, b.turnTime);
    EXPECT_EQ(a.comboable, b.comboable);
    EXPECT_EQ(a.effectOnAttack, b.effectOnAttack);
    EXPECT_EQ(a.animationPaused, b.animationPaused);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.frameWidth, b.frameWidth);
    EXPECT_EQ(a.frameHeight, b.frameHeight);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.effectRow, b.effectRow);
    EXPECT_EQ(a.effectFrameWidth, b.effectFrameWidth);
    EXPECT_EQ(a.effectFrameHeight, b.effectFrameHeight);
    EXPECT_EQ(a.effectOffsetY, b.effectOffsetY);
    EXPECT_EQ(a.effectOffsetX[0], b.effectOffsetX[0]);
    EXPECT_EQ(a.effectOffsetX[1], b.effectOffsetX[1]);
    EXPECT_EQ(a.effectAlways, b.effectAlways);
    EXPECT_EQ(a.effectClip, b.effectClip);
    // Sprites share the texture.
    EXPECT_EQ(a.body.texture.get(), b.body.texture.get());
    EXPECT_EQ(a.effect.texture.get(), b.effect.texture.get());
    EXPECT_EQ(a.warning.texture.get(), b.warning.texture.get());
}

TEST(MonsterCopying, ASpawnedPrototypeEqualsItFieldByField) {
    Arena arena(Room());
    JournalMonster prototype(0, 0, 4);
    Sprite sheet = prototype.warning;
    // Stops the test if the sheet is empty: the texture checks would then compare null with null
    // and prove nothing.
    ASSERT_TRUE(sheet.IsLoaded());
    OffDefaults(prototype, sheet);
    // A field of the derived class, which a copy made only as a Monster would lose. The later
    // comparison also shows that spawning adds no hook entry of its own.
    prototype.journal = {"kept"};
    // The cast is unchecked; it relies on the pool handing back a slot of the prototype's class.
    auto* spawned = static_cast<JournalMonster*>(arena.sim.Pools().AddInstance(prototype));
    ASSERT_NE(spawned, nullptr);
    ExpectSameFields(prototype, *spawned);
    EXPECT_EQ(spawned->journal, prototype.journal);
    EXPECT_FLOAT_EQ(spawned->speed, 4);
    // The index is absent from ExpectSameFields because it tells where the copy lives, which is
    // not something to take from the prototype.
    EXPECT_GE(spawned->poolIndex, 0);
    EXPECT_EQ(spawned->body.texture.get(), sheet.texture.get());
}

TEST(MonsterCopying, AFullPoolSaysSoAndSpawnsNothing) {
    Arena arena(Room());
    std::vector<JournalMonster*> live;
    // Boxes 12 wide every 16 pixels, from x = 40 to 152, leave gaps of 4, and each monster can be
    // recognised by its x afterwards.
    for (int i = 0; i < 8; ++i) live.push_back(arena.Monster({40.0f + 16 * i, 40, 12, 24}));
    const JournalMonster extra(300, 40, 1);
    EXPECT_EQ(arena.sim.Pools().AddInstance(extra), nullptr);
    // Only the start of the message is matched, up to the opening bracket; what follows it may
    // change freely.
    EXPECT_TRUE(arena.sim.log.Mentions("[ERROR] Maximum pool reached - " + Types::NameOf<JournalMonster>() + " ["));
    // The refused spawn must not have taken over a live slot, so all eight are still alive and
    // where they were put.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(live[i]->IsDead());
        EXPECT_FLOAT_EQ(live[i]->box.x, 40.0f + 16 * i);
    }
    // A killed slot is the next one used.
    live[3]->Kill();
    // Slot 3 is the only free one, and the same address comes back: a pointer kept to a killed
    // monster may later point at its successor.
    EXPECT_EQ(arena.sim.Pools().AddInstance(extra), live[3]);
}

}  // namespace
