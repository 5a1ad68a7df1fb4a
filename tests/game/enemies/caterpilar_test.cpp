// The missile caterpillar: the launcher that breaks off exactly at one hit point, the
// hits that change nothing, the missile it fires and its reach with and without the
// launcher, and its drift at spawn.
#include <gtest/gtest.h>

#include <vector>

#include "game/counterhit.h"
#include "game/enemies/caterpilar.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/missile.h"
#include "game/enemies/shuriken.h"
#include "spawnwatch.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The room is 40 by 11 cells of 16, so the floor's top is at y 160. The picture of the body
// without its launcher is supplied so that the damage test can check the sheet's name after the
// break.
testkit::ArenaPlan Track() {
    return testkit::ArenaPlan()
        .Size(40, 11)
        .Floor()
        .Player()
        .Pool("Caterpilar", 2)
        .Pool("Missile", 4)
        .Pool("Shuriken", 8)
        .Art("missile caterpilar2.png", 32, 32, 0xFF4080C0u)
        .WideCamera();
}

// The cell that rests on the floor in the middle of the room: column 20, row 9.
constexpr float kCellX = 320;
constexpr float kCellY = 144;

// The robot starts with 4 hit points, and the fields after the hits say what must hold once the
// last one has landed. Two hits of 2 go 4, 2, 0 and skip 1, so that robot dies with its launcher
// still on.
struct DamageCase {
    const char* name;
    std::vector<int> hits;
    int hp;
    bool launcher;
    bool dead;
    // Breaking the launcher throws two pieces of row 2 and dying throws two of row 3, so a robot
    // worn down by ones leaves both pairs.
    int rowTwoPieces;
    int rowThreePieces;
};

class CaterpilarDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CaterpilarDamage, TheLauncherBreaksExactlyAtOneHitPoint) {
    const DamageCase& c = GetParam();
    Arena arena(Track());
    Caterpilar* robot = arena.Place(Caterpilar(kCellX, kCellY, 2));
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->box, (GenericRect<float>{kCellX, kCellY - 16, 32, 20}));
    // Read before the hits, because losing the launcher turns the robot round.
    const int facing = robot->facing;
    for (int amount : c.hits) robot->NotifyDamage(arena.Body(), amount);
    EXPECT_EQ(robot->hp, c.hp);
    EXPECT_EQ(robot->hasLauncher, c.launcher);
    EXPECT_EQ(robot->IsDead(), c.dead);
    EXPECT_EQ(robot->hurtsOnContact, !c.launcher);
    // The turn and the new sheet are asked only of a robot that lost its launcher and lives on.
    if (!c.launcher && !c.dead) {
        EXPECT_NE(robot->facing, facing);
        EXPECT_EQ(robot->body.GetName(), "tolvanu:missile caterpilar2.png");
    }
    int two = 0;
    int three = 0;
    for (HalfDead* piece : arena.sim.Live<HalfDead>()) {
        EXPECT_TRUE(piece->big);
        two += piece->row == 2;
        three += piece->row == 3;
    }
    EXPECT_EQ(two, c.rowTwoPieces);
    EXPECT_EQ(three, c.rowThreePieces);
}

// The zeros case runs 4, 3, 2, 2, 2, 1: a hit of zero takes nothing and does not disturb the count
// towards the break. The counter-hits leave all 4 points.
INSTANTIATE_TEST_SUITE_P(Hits, CaterpilarDamage,
                         ::testing::Values(DamageCase{"ThreeOnes", {1, 1, 1}, 1, false, false, 2, 0},
                                           DamageCase{"FourOnes", {1, 1, 1, 1}, 0, false, true, 2, 2},
                                           DamageCase{"OneThree", {3}, 1, false, false, 2, 0},
                                           DamageCase{"TwoTwos", {2, 2}, 0, true, true, 0, 2},
                                           DamageCase{"CounterHits", {kCounterHit, kCounterHit}, 4, true, false, 0, 0},
                                           DamageCase{"Zeros", {1, 1, 0, 0, 1}, 1, false, false, 2, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(Caterpilar, DriftsRightAtSpawnThenCrawls) {
    Arena arena(Track());
    Caterpilar* robot = arena.Place(Caterpilar(kCellX, kCellY, 2));
    ASSERT_NE(robot, nullptr);
    arena.sim.Frame({}, 0.5f);
    EXPECT_GT(robot->box.x, kCellX);
    // Four more units of time let the drift run out before the crawl is measured.
    arena.sim.Frames(8, {}, 0.5f);
    // Facing left from the start, it crawls left at 3 once the drift is spent.
    const float x = robot->box.x;
    // One frame of a whole unit, so that the distance covered equals the speed.
    arena.sim.Frame({}, 1.0f);
    EXPECT_NEAR(robot->box.x, x - 3, 0.01f);
}

// Centre to centre: with the launcher up to 68, without it only beyond 36 as well.
TEST(Caterpilar, AimsFromUpTo68AndWithoutItsLauncherOnlyBeyond36) {
    struct Case {
        bool launcher;
        float gap;
        bool aims;
    };
    // The pairs 68 and 69, 36 and 37 fix both limits to the pixel: 68 still aims, 36 does not yet.
    // At 10 only the launcher makes the difference.
    for (const Case c : {Case{true, 68, true}, Case{true, 69, false}, Case{true, 10, true}, Case{false, 10, false},
                         Case{false, 36, false}, Case{false, 37, true}, Case{false, 68, true}}) {
        Arena arena(Track());
        Caterpilar* robot = arena.Place(Caterpilar(kCellX, kCellY, 2));
        ASSERT_NE(robot, nullptr);
        // With both at zero, neither can hold back the single call to MyBehavior below.
        robot->knockback = 0;
        robot->attackCooldown = 0;
        robot->hasLauncher = c.launcher;
        Player* body = arena.Body();
        // Puts the dog's centre exactly the gap to the left, on the side the robot faces. With the
        // robot's centre at 336, a gap of 68 puts the dog's at 268. The next line levels the
        // centres, so the gap is the whole distance.
        body->box.x = robot->box.x + robot->box.w / 2 - c.gap - body->box.w / 2;
        body->box.y = robot->box.y + robot->box.h / 2 - body->box.h / 2;
        float vx = 0;
        float vy = 0;
        robot->MyBehavior(0.1f, vx, vy);
        EXPECT_EQ(robot->state == Caterpilar::StateAim, c.aims) << c.launcher << " " << c.gap;
        // The speed doubles without the launcher, whether or not the robot aims. Only its size is
        // compared, not its direction.
        EXPECT_FLOAT_EQ(std::abs(vx), c.launcher ? 3.0f : 6.0f);
    }
}

TEST(Caterpilar, FiresOneHomingMissileUpwardsAndPausesFacingTheOtherWay) {
    Arena arena(Track());
    Caterpilar* robot = arena.Place(Caterpilar(kCellX, kCellY, 2));
    ASSERT_NE(robot, nullptr);
    Player* body = arena.Body();
    // Keeps hits from wearing the body down while the robot is given time to fire.
    body->invulnTimer = 1e6f;
    // From the spawn place the centres are 66 less half the body's width apart, inside the reach
    // of 68.
    body->box.x = kCellX - 50;
    arena.sim.Frames(4);
    robot->attackCooldown = 0;
    std::vector<Missile*> missiles;
    for (int i = 0; i < 200 && missiles.empty(); ++i) {
        arena.sim.Frame({}, 0.1f);
        // Put back after each frame, so that nothing that moves the body can take it out of reach.
        body->box.x = kCellX - 50;
        missiles = arena.sim.Live<Missile>();
    }
    ASSERT_EQ(missiles.size(), 1u);
    // Read after the shot, since the turn is expected only by the time the robot crawls again.
    const int facing = robot->facing;
    Missile* missile = missiles[0];
    EXPECT_EQ(missile->shooter, robot);
    EXPECT_EQ(missile->target, body);
    EXPECT_FLOAT_EQ(missile->steer.x, 19);
    EXPECT_FLOAT_EQ(missile->steer.y, 8);
    // About three quarters of a full turn in radians, which is straight up where y grows
    // downwards.
    EXPECT_NEAR(missile->heading, 4.71f, 1e-3f);
    EXPECT_EQ(robot->state, Caterpilar::StateFire);
    ASSERT_TRUE(arena.sim.RunUntil([robot] { return robot->state == Caterpilar::StatePause; }, 0.1f, 10));
    ASSERT_TRUE(arena.sim.RunUntil([robot] { return robot->state == Caterpilar::StateCrawl; }, 0.1f, 12));
    EXPECT_NE(robot->facing, facing);
}

TEST(Caterpilar, WithoutItsLauncherItAnswersWithBurstsOfThree) {
    Arena arena(Track());
    Caterpilar* robot = arena.Place(Caterpilar(kCellX, kCellY, 2));
    ASSERT_NE(robot, nullptr);
    Player* body = arena.Body();
    body->invulnTimer = 1e6f;
    // One hit of 3 takes the robot from 4 to 1, the exact value that breaks the launcher.
    robot->NotifyDamage(body, 3);
    ASSERT_FALSE(robot->hasLauncher);
    robot->knockback = 0;
    robot->attackCooldown = 0;
    SpawnWatch<Shuriken> watch;
    int shots = 0;
    // Stops at the pause, so that the shots of one burst are counted and not those of the next.
    for (int i = 0; i < 200 && robot->state != Caterpilar::StatePause; ++i) {
        // For a body 8 wide this keeps the centres 52 apart, beyond 36 and within 68, however the
        // robot moves.
        body->box.x = robot->box.x - 40;
        body->box.y = robot->box.y;
        arena.sim.Frame({}, 0.1f);
        shots += static_cast<int>(watch.New(arena.sim).size());
    }
    EXPECT_EQ(shots, 3);
    EXPECT_TRUE(arena.sim.Live<Missile>().empty());
}

}  // namespace
