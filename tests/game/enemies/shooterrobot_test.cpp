// The two small shooter robots: the reach and the attack box that start a shot, the
// shot itself, the cooldown that holds the first one back, the retreat after it, turns
// and jumps, and the counter-hit and the slash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/blocks/collisionblock.h"
#include "game/counterhit.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/ranged.h"
#include "game/enemies/shuriken.h"
#include "game/enemies/stillranged.h"
#include "game/save/score.h"
#include "spawnwatch.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The colour of the burst and flash sheets' stand-ins, so that their particles carry
// the names of their pictures.
constexpr uint32_t kArt = 0xFF4080C0u;

// A room of 30 x 11 cells with a floor along its bottom (its top at y 160), the dog at
// the left end, and pools for the robots and their blades.
testkit::ArenaPlan Range() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("Ranged", 8)
        .Pool("StillRanged", 8)
        .Pool("Shuriken", 40)
        .Art("fx explosao peq.png", 8, 8, kArt);
}

// On the floor at (48, 144): the box (48, 128, 12, 20), centred at (54, 138).
constexpr float kCellX = 48;
constexpr float kCellY = 144;

void Behave(Monster& robot, float dt = 0.1f) {
    float vx = 0;
    float vy = 0;
    robot.MyBehavior(dt, vx, vy);
}

TEST(StillRangedReach, PreparesWithThePlayerAt80AndNotAt80AndAHalf) {
    for (const float gap : {80.5f, 80.0f}) {
        Arena arena(Range());
        StillRanged* robot = arena.Place(StillRanged(kCellX, kCellY, 3));
        ASSERT_NE(robot, nullptr);
        ASSERT_EQ(robot->box, (GenericRect<float>{48, 128, 12, 20}));
        robot->attackCooldown = 0;
        arena.PlaceBody(54 + gap - 4, 130);
        Behave(*robot);
        EXPECT_EQ(robot->state == Monster::StatePrepareAttack, gap == 80.0f) << gap;
        // Either way it faces the player, to its right.
        EXPECT_EQ(robot->facing, 0) << gap;
    }
}

// The standing robot next to the dog: its first shot waits for the 10 units of the
// cooldown and then the 3 of the preparation.
TEST(StillRangedReach, FiresNoSoonerThanTenUnitsAfterItsSpawn) {
    Arena arena(Range());
    Player* body = arena.sim.Body();
    ASSERT_NE(body, nullptr);
    body->invulnTimer = 1e6f;
    StillRanged* robot = arena.Place(StillRanged(body->box.x + 30, kCellY, 3));
    ASSERT_NE(robot, nullptr);
    SpawnWatch<Shuriken> watch;
    float first = -1;
    float clock = 0;
    for (int i = 0; i < 200 && first < 0; ++i) {
        arena.sim.Frame({}, 0.1f);
        clock += 0.1f;
        for (Shuriken* shot : watch.New(arena.sim))
            if (shot->shooter == robot) first = clock;
    }
    EXPECT_NEAR(first, 13, 0.25f);
}

struct ShotCase {
    const char* name;
    bool still;
    int facing;
    float vx;
    int stateAfter;
    int facingAfter;
};

class RobotShot : public ::testing::TestWithParam<ShotCase> {};

// From (x, y - 2) at 14 in its facing; the patrolling robot then turns its back.
TEST_P(RobotShot, LeavesTheRobotsCornerInItsFacing) {
    const ShotCase& c = GetParam();
    Arena arena(Range());
    Monster* robot = c.still ? static_cast<Monster*>(arena.Place(StillRanged(kCellX, kCellY, 3)))
                             : static_cast<Monster*>(arena.Place(Ranged(kCellX, kCellY, 0)));
    ASSERT_NE(robot, nullptr);
    robot->box.x = 50.5f;
    robot->facing = c.facing;
    robot->Attack();
    EXPECT_EQ(robot->row, 3);
    EXPECT_FALSE(robot->attackDone);
    EXPECT_TRUE(robot->OnAttack());
    EXPECT_TRUE(robot->attackDone);
    EXPECT_FALSE(robot->attacking);
    auto shots = arena.sim.Live<Shuriken>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->spawnPoint.x, 50.5f);
    EXPECT_FLOAT_EQ(shots[0]->spawnPoint.y, 126);
    EXPECT_FLOAT_EQ(shots[0]->direction.x, c.vx);
    EXPECT_FLOAT_EQ(shots[0]->direction.y, 0);
    EXPECT_EQ(shots[0]->turnBackX, -1);
    EXPECT_EQ(shots[0]->shooter, robot);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:hit6.wav"), 1);
    EXPECT_EQ(robot->state, c.stateAfter);
    EXPECT_EQ(robot->facing, c.facingAfter);
    // A second call in the same attack fires nothing more.
    robot->OnAttack();
    EXPECT_EQ(arena.sim.Live<Shuriken>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothRobots, RobotShot,
                         ::testing::Values(ShotCase{"rangedLeft", false, 1, -14, Ranged::StateRetreat, 0},
                                           ShotCase{"rangedRight", false, 0, 14, Ranged::StateRetreat, 1},
                                           ShotCase{"stillLeft", true, 1, -14, StillRanged::StateWatch, 1},
                                           ShotCase{"stillRight", true, 0, 14, StillRanged::StateWatch, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player touching the box in front starts the preparation only once the cooldown
// is over; until then the robot walks on towards the player.
TEST(RangedPatrol, AttacksWhatTouchesItsFrontOnceTheCooldownIsOver) {
    Arena arena(Range());
    Ranged* robot = arena.Place(Ranged(kCellX, kCellY, 0));
    ASSERT_NE(robot, nullptr);
    robot->lookTimer = 5;
    // Facing left, the box in front is (16, 112, 32, 34): its left edge touched.
    arena.PlaceBody(8, 130);
    robot->attackCooldown = 0.5f;
    float vx = 0;
    float vy = 0;
    robot->MyBehavior(0.1f, vx, vy);
    EXPECT_EQ(robot->state, Ranged::StatePatrol);
    EXPECT_FLOAT_EQ(vx, -6);
    robot->attackCooldown = 0;
    robot->MyBehavior(0.1f, vx, vy);
    EXPECT_EQ(robot->state, Monster::StatePrepareAttack);
    EXPECT_FLOAT_EQ(robot->attackCooldown, 12);
    EXPECT_EQ(robot->row, 2);
}

TEST(RangedPatrol, TheRetreatEndsFacingThePlayer) {
    Arena arena(Range());
    Ranged* robot = arena.Place(Ranged(kCellX, kCellY, 0));
    ASSERT_NE(robot, nullptr);
    arena.PlaceBody(120, 130);
    robot->state = Ranged::StateRetreat;
    robot->facing = 1;
    robot->behaviourTimer = 0.05f;
    float vx = 0;
    float vy = 0;
    robot->MyBehavior(0.1f, vx, vy);
    EXPECT_EQ(robot->state, Ranged::StateRetreat);
    EXPECT_FLOAT_EQ(vx, -6);
    robot->MyBehavior(0.1f, vx, vy);
    EXPECT_EQ(robot->state, Ranged::StatePatrol);
    EXPECT_EQ(robot->facing, 0);
    EXPECT_FLOAT_EQ(vx, 6);
    EXPECT_FLOAT_EQ(robot->attackCooldown, 1.5f);
}

struct TurnCase {
    const char* name;
    int state;
    bool blocked;
    bool jumps;
};

class RangedTurn : public ::testing::TestWithParam<TurnCase> {};

// A patrol with head room jumps; a blocked head, the retreat or the hurt pause turn it.
TEST_P(RangedTurn, JumpsOrTurnsWhenItsTurnTimerRunsOut) {
    const TurnCase& c = GetParam();
    Arena arena(Range());
    Ranged* robot = arena.Place(Ranged(kCellX, kCellY, 0));
    ASSERT_NE(robot, nullptr);
    robot->state = c.state;
    robot->facing = 1;
    const GenericRect<float> ahead{robot->box.x - 48, robot->box.y - 16, 48, 12};
    if (c.blocked) {
        GameObject* wall = arena.sim.Pools().AddInstance(CollisionBlock(0, 0));
        ASSERT_NE(wall, nullptr);
        wall->box = {ahead.x, ahead.y, 16, 16};
    }
    robot->OnChangeDir(ahead);
    EXPECT_EQ(robot->jumping, c.jumps);
    EXPECT_EQ(robot->facing, c.jumps ? 1 : 0);
    EXPECT_FLOAT_EQ(robot->vy, c.jumps ? -10 : 15);
    EXPECT_FLOAT_EQ(robot->turnTimer, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(States, RangedTurn,
                         ::testing::Values(TurnCase{"patrolFree", Ranged::StatePatrol, false, true},
                                           TurnCase{"patrolBlocked", Ranged::StatePatrol, true, false},
                                           TurnCase{"retreat", Ranged::StateRetreat, false, false},
                                           TurnCase{"hurt", Ranged::StateHurt, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class RobotHits : public ::testing::TestWithParam<bool> {};

TEST_P(RobotHits, TheCounterHitThrowsItBackAndASlashSplitsIt) {
    Arena arena(Range());
    Monster* robot = GetParam() ? static_cast<Monster*>(arena.Place(StillRanged(kCellX, kCellY, 3)))
                                : static_cast<Monster*>(arena.Place(Ranged(kCellX, kCellY, 0)));
    ASSERT_NE(robot, nullptr);
    robot->facing = 1;
    robot->NotifyDamage(arena.sim.Body(), kCounterHit);
    EXPECT_FALSE(robot->IsDead());
    EXPECT_FLOAT_EQ(robot->knockback, 6.5f);
    EXPECT_FLOAT_EQ(robot->vy, -8);
    EXPECT_EQ(robot->state, 5);
    EXPECT_EQ(robot->row, 5);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:porrada.wav"), 1);
    robot->facing = 0;
    const auto before = g_score.GetLocalScore();
    robot->NotifyDamage(arena.sim.Body(), 1);
    EXPECT_TRUE(robot->IsDead());
    EXPECT_FLOAT_EQ(robot->knockback, -1.5f);
    EXPECT_EQ(g_score.GetLocalScore() - before, 10);
    const auto halves = arena.sim.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    // The right-flying half first; both of the small sheet's row 0 at the box's corner.
    EXPECT_EQ(halves[0]->column, 1);
    EXPECT_FLOAT_EQ(halves[0]->velocity.x, 1.5f);
    EXPECT_EQ(halves[1]->column, 0);
    EXPECT_FLOAT_EQ(halves[1]->velocity.x, -1.5f);
    for (const HalfDead* half : halves) {
        EXPECT_EQ(half->row, 0);
        EXPECT_FALSE(half->big);
        EXPECT_FLOAT_EQ(half->velocity.y, -3);
        EXPECT_FLOAT_EQ(half->box.x, robot->box.x);
        EXPECT_FLOAT_EQ(half->box.y, robot->box.y);
    }
}

INSTANTIATE_TEST_SUITE_P(BothRobots, RobotHits, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "still" : "patrolling"; });

}  // namespace
