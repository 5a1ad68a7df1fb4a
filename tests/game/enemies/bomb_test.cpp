// The bomber's bomb: its throw under gravity, the bounces, the ice, the fuse and who
// the blast hurts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/blocks/collisionblock.h"
#include "game/enemies/bomb.h"
#include "game/save/score.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"

// Not built yet: the ice stands in for it.
class SlipperyBlock;

namespace {

using testkit::Arena;

// The floor's top, where the dog stands: the room's bottom row is wall.
constexpr float kFloorY = 176;
// The colour of the sheets' stand-ins, which no palette replaces.
constexpr uint32_t kArt = testkit::Pack(9, 99, 199);

// A solid block that answers for SlipperyBlock's id.
class IceProbe : public CollisionBlock {
public:
    IceProbe() { OBJ_REGISTER(IceProbe); }
    bool Is(int type) override { return type == Types::Get<SlipperyBlock>() || type == typeId; }
};

// The bomb's room: a floor with the dog near the left, journal monsters, ice, and the
// sheets of the bomb, its blast and the remains' bursts.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Floor()
        .Player()
        .WideCamera()
        .Monsters(16)
        .StandIn<IceProbe>("SlipperyBlock", 8, 2)
        .Pool("Bomb", 8)
        .Art("cold/fx bomber.png", 16, 32, kArt)
        .Art("fx explosao big.png", 14, 1, kArt)
        .Art("fx explosao peq.png", 12, 1, kArt);
}

// A stretch of ice, solid.
IceProbe* Ice(Arena& arena, GenericRect<float> box) {
    IceProbe ice;
    ice.dead = false;
    ice.solid = true;
    ice.box = box;
    return arena.Place(ice);
}
using testkit::JournalMonster;

// Resting on the arena's floor.
constexpr float kRestY = kFloorY - 12;

TEST(BombFlight, GravityActsFromTheFirstUpdate) {
    Arena arena(Range());
    Bomb* bomb = arena.Place(Bomb(100, 50, {7, -13}, nullptr));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->box, (GenericRect<float>{100, 50, 12, 12}));
    EXPECT_FALSE(bomb->screenBound);
    EXPECT_FLOAT_EQ(bomb->range, 190);
    EXPECT_EQ(bomb->throwVelocity, (GenericPoint<float>{7, 0}));
    bomb->Update(1.0f);
    EXPECT_EQ(bomb->velocity, (GenericPoint<float>{7, -10}));
    EXPECT_FLOAT_EQ(bomb->box.x, 107);
    EXPECT_FLOAT_EQ(bomb->box.y, 40);
}

TEST(BombFlight, ThePrototypeIsDead) {
    Bomb prototype;
    EXPECT_TRUE(prototype.IsDead());
    EXPECT_TRUE(prototype.Is(Types::Get<Bomb>()));
    EXPECT_TRUE(prototype.Is(Types::Get<Projectile>()));
    EXPECT_EQ(prototype.shooter, nullptr);
    EXPECT_EQ(prototype.owner, nullptr);
}

// Dropped from 40 pixels above the floor: each landing sends it up with half the speed
// it came down with, and it never sinks into the floor.
TEST(BombFlight, EachLandingHalvesTheSpeed) {
    Arena arena(Range());
    Bomb* bomb = arena.Place(Bomb(100, static_cast<int>(kRestY) - 40, {0, 0}, nullptr));
    int landings = 0;
    // Short of the fuse's 19.9.
    for (int frame = 0; frame < 19; ++frame) {
        const float falling = std::min(bomb->velocity.y + 3, 15.0f);
        bomb->Update(1.0f);
        ASSERT_LE(bomb->box.y, kRestY) << "frame " << frame;
        if (falling > 0 && bomb->velocity.y < 0) {
            ++landings;
            EXPECT_FLOAT_EQ(bomb->velocity.y, -falling * 0.5f) << "frame " << frame;
        } else {
            EXPECT_FLOAT_EQ(bomb->velocity.y, falling) << "frame " << frame;
        }
    }
    EXPECT_GE(landings, 3);
}

// Flying at a wall, it comes back at the same speed and never enters the wall.
TEST(BombFlight, AWallSendsItBack) {
    Arena arena(Range());
    arena.Wall({140, 0, 16, 176});
    Bomb* bomb = arena.Place(Bomb(100, 100, {7, -6}, nullptr));
    bool back = false;
    for (int frame = 0; frame < 12 && !back; ++frame) {
        bomb->Update(1.0f);
        ASSERT_LE(bomb->box.x + bomb->box.w, 140) << "frame " << frame;
        back = bomb->velocity.x < 0;
    }
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(bomb->velocity.x, -7);
    const float x = bomb->box.x;
    bomb->Update(1.0f);
    EXPECT_LT(bomb->box.x, x);
}

// Thrown right onto a floor before a wall, at dt 0.1: the wall sends it back; on ice it
// then comes to rest and slides at its throw speed again, on a plain floor it goes on
// sliding back.
struct IceCase {
    const char* name;
    bool ice;
};

class BombIce : public ::testing::TestWithParam<IceCase> {};

TEST_P(BombIce, IceRestoresTheThrowSpeed) {
    const IceCase& c = GetParam();
    Arena arena(Range());
    if (c.ice)
        Ice(arena, {100, 112, 300, 16});
    else
        arena.Wall({100, 112, 300, 16});
    arena.Wall({260, 0, 16, 112});
    Bomb* bomb = arena.Place(Bomb(200, 90, {6, -6}, nullptr));
    bool sentBack = false, slidingOn = false;
    // Short of the fuse's 19.9.
    for (int frame = 0; frame < 190; ++frame) {
        bomb->Update(0.1f);
        ASSERT_FALSE(bomb->IsDead()) << "frame " << frame;
        ASSERT_LE(bomb->box.y + bomb->box.h, 112) << "frame " << frame;
        if (bomb->velocity.x < 0) sentBack = true;
        if (sentBack && bomb->velocity.x > 0) {
            slidingOn = true;
            EXPECT_FLOAT_EQ(bomb->velocity.x, 6);
        }
    }
    EXPECT_TRUE(sentBack);
    EXPECT_EQ(slidingOn, c.ice);
}

INSTANTIATE_TEST_SUITE_P(Floors, BombIce, ::testing::Values(IceCase{"ice", true}, IceCase{"plainFloor", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fuse steps shorten from 4.0 by 0.7 to 2.6 and then by 0.3; the bomb blows at the
// eleventh blink change. Each step ends at the first update at or after its end.
TEST(BombFuse, BlowsAtTheEleventhBlink) {
    Arena arena(Range());
    Bomb* bomb = arena.Place(Bomb(100, static_cast<int>(kRestY), {0, 0}, nullptr));
    const float steps[] = {4.0f, 3.3f, 2.6f, 2.3f, 2.0f, 1.7f, 1.4f, 1.1f, 0.8f, 0.5f, 0.2f};
    const float dt = 0.1f;
    std::vector<double> changes;
    double now = 0;
    int row = bomb->blinkRow;
    for (int frame = 0; frame < 400 && !bomb->IsDead(); ++frame) {
        bomb->Update(dt);
        now += dt;
        if (bomb->blinkRow != row) changes.push_back(now);
        row = bomb->blinkRow;
        EXPECT_EQ(bomb->IsDead(), changes.size() == std::size(steps)) << "at " << now;
    }
    ASSERT_EQ(changes.size(), std::size(steps));
    double last = 0;
    for (size_t k = 0; k < changes.size(); ++k) {
        EXPECT_GE(changes[k] - last, steps[k] - 1e-3) << "step " << k;
        EXPECT_LT(changes[k] - last, steps[k] + dt + 1e-3) << "step " << k;
        last = changes[k];
    }
    EXPECT_GE(changes.back(), 19.9 - 1e-3);
    EXPECT_EQ(arena.Particles("fx explosao big.png").size(), 1u);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:boom.wav"), 1);
}

// Who the blast hurts, by how the bomb ends. The thrower and the body stand by the bomb
// (inside the 32 x 32 square about its centre) or far off; "touching" puts the body on
// the bomb itself.
struct BlastCase {
    const char* name;
    enum { Fuse, Touch, Slash } end;
    bool throwerNear;
    bool throwerDead;
    enum { Far, Near, Touching } body;
    int bodyLoss;
    int throwerHits;  // blows of 5 the thrower was sent
    int blasts;
};

class BombBlast : public ::testing::TestWithParam<BlastCase> {};

TEST_P(BombBlast, HurtsWhatIsInTheSquare) {
    const BlastCase& c = GetParam();
    Arena arena(Range());
    // The bomb at (100, 164): its centre (106, 170), the square (90, 154) - (122, 186).
    const float bodyX = c.body == BlastCase::Far ? 300 : c.body == BlastCase::Near ? 116 : 104;
    arena.PlaceBody(bodyX, kFloorY - 16);
    JournalMonster* thrower = arena.Monster({c.throwerNear ? 80.0f : 250.0f, 150, 12, 24}, 10);
    if (c.throwerDead) thrower->Kill();
    Bomb* bomb = arena.Place(Bomb(100, static_cast<int>(kRestY), {0, 0}, thrower));
    const int hp = arena.Body()->hp;
    const auto score = g_score.GetLocalScore();
    if (c.end == BlastCase::Fuse) {
        bomb->fuseStep = 0.2f;
        bomb->fuseTimer = 0.05f;
    }
    if (c.end == BlastCase::Slash)
        bomb->NotifyDamage(arena.Body(), 1);
    else
        bomb->Update(0.1f);
    EXPECT_TRUE(bomb->IsDead());
    EXPECT_EQ(hp - arena.Body()->hp, c.bodyLoss);
    EXPECT_EQ(thrower->Count("OnDamaged:5"), c.throwerHits);
    EXPECT_EQ(thrower->hp, c.throwerDead ? 0 : 10 - 5 * c.throwerHits);
    EXPECT_EQ(thrower->Count("OnDie"), 0);
    EXPECT_EQ(g_score.GetLocalScore(), score);
    EXPECT_EQ(arena.Particles("fx explosao big.png").size(), static_cast<size_t>(c.blasts));
    EXPECT_EQ(arena.sim.record.Played("tolvanu:boom.wav"), c.blasts);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BombBlast,
    ::testing::Values(BlastCase{"fuseHurtsBodyAndThrowerNear", BlastCase::Fuse, true, false, BlastCase::Near, 5, 1, 1},
                      BlastCase{"fuseSparesWhatIsFar", BlastCase::Fuse, false, false, BlastCase::Far, 0, 0, 1},
                      // The second blow falls in the body's invulnerability after the first.
                      BlastCase{"fuseWithTheBodyOnItBlowsTwice", BlastCase::Fuse, false, false, BlastCase::Touching, 5, 0, 2},
                      BlastCase{"touchHurtsBodyAndThrowerNear", BlastCase::Touch, true, false, BlastCase::Touching, 5, 1, 1},
                      BlastCase{"slashHurtsTheSlasherNear", BlastCase::Slash, false, false, BlastCase::Near, 5, 0, 1},
                      BlastCase{"slashFromAfarHurtsOnlyTheThrower", BlastCase::Slash, true, false, BlastCase::Far, 0, 1, 1},
                      BlastCase{"aDeadThrowerIsNotKilledAgain", BlastCase::Fuse, true, true, BlastCase::Far, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
