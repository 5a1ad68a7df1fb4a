// The enemies' shared frame, one step at a time: the step-wise resolution, the order of
// the update's steps, the ledge probes and gap jump, the platform snap and the combo hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamerand.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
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
    testkit::ArenaPlan plan = testkit::ArenaPlan().Monsters(8).Art("warning.png", 4, 4, kMarker);
    if (player) plan.Player();
    return plan;
}

// What one resolution against one blocker does to the two speeds.
struct StepCase {
    const char* name;
    GenericRect<float> box;
    float vx, vy, dt;
    GenericRect<float> blocker;
    bool platform;  // a platform nobody made solid, else a wall
    bool collideAll;
    float vxAfter, vyAfter;
    int code;
};

class StepResolution : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepResolution, CutsTheSpeedsToTheLastFreeStep) {
    const StepCase& c = GetParam();
    Arena arena(Room());
    JournalMonster* monster = arena.Monster(c.box);
    ASSERT_NE(monster, nullptr);
    monster->collideAll = c.collideAll;
    if (c.platform)
        arena.Platform(c.blocker);
    else
        arena.Wall(c.blocker);
    float vx = c.vx;
    float vy = c.vy;
    EXPECT_EQ(monster->ResolveSteps(vx, vy, c.dt, GameLevel::CollisionPool), c.code);
    EXPECT_FLOAT_EQ(vx, c.vxAfter);
    EXPECT_FLOAT_EQ(vy, c.vyAfter);
    // The resolution moves nothing itself.
    EXPECT_FLOAT_EQ(monster->box.x, c.box.x);
    EXPECT_FLOAT_EQ(monster->box.y, c.box.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepResolution,
    ::testing::Values(
        // Touching counts: resting on the block pushes up one step, and the standing
        // still box touches it sideways too.
        StepCase{"restingOnABlock", {40, 76, 12, 24}, 0, 15, 1, {40, 100, 16, 16}, false, false, 0, -1, 3},
        StepCase{"restingWalkingRight", {40, 76, 12, 24}, 2, 15, 1, {40, 100, 16, 16}, false, false, -1, -1, 2},
        StepCase{"settledOneAbove", {40, 75, 12, 24}, 0, 15, 1, {40, 100, 16, 16}, false, false, 0, 0, 0},
        StepCase{"alreadyInside", {40, 80, 12, 24}, 3, 0, 1, {40, 100, 16, 16}, false, false, -1, 0, 2},
        StepCase{"intoAWallRight", {40, 80, 12, 24}, 10, 0, 1, {60, 80, 16, 16}, false, false, 7, 0, 2},
        StepCase{"intoAWallAtDt1.2", {40, 80, 12, 24}, 10, 0, 1.2f, {60, 80, 16, 16}, false, false, 6, 0, 2},
        StepCase{"wallOutOfReach", {40, 80, 12, 24}, 10, 0, 0.5f, {60, 80, 16, 16}, false, false, 10, 0, -1},
        StepCase{"intoAWallLeft", {80, 80, 12, 24}, -6, 0, 1, {60, 80, 16, 16}, false, false, -3, 0, 3},
        StepCase{"intoACeiling", {40, 120, 12, 24}, 0, -10, 1, {40, 100, 16, 16}, false, false, 0, -3, 1},
        StepCase{"bothZero", {40, 80, 12, 24}, 0, 0, 1, {40, 80, 16, 16}, false, false, 0, 0, -1},
        // The steps find nothing before the probe's overlap: the speed is rounded up.
        StepCase{"freeMoveRoundedUp", {40, 76, 12, 24}, 0, 2.5f, 1, {40, 102.25f, 16, 16}, false, false, 0, 3, 0},
        StepCase{"freeMoveUpRoundedUp", {40, 120, 12, 24}, 0, -2.5f, 1, {40, 101.75f, 16, 16}, false, false, 0, -3, 1},
        StepCase{"openPlatformIgnored", {40, 76, 12, 24}, 0, 15, 1, {40, 100, 16, 8}, true, false, 0, 15, -1},
        StepCase{"collideAllCountsIt", {40, 76, 12, 24}, 0, 15, 1, {40, 100, 16, 8}, true, true, 0, -1, 3}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

TEST(StepResolution, CountsThePlayerBodyEvenWhenNeitherIsSolid) {
    Arena arena(Room(true));
    Player* body = arena.sim.Body();
    ASSERT_NE(body, nullptr);
    JournalMonster* monster = arena.Monster({body->box.x + body->box.w + 4, body->box.y, 12, 24});
    body->solid = false;
    float vx = -10;
    float vy = 0;
    EXPECT_EQ(monster->ResolveSteps(vx, vy, 1, GameLevel::CreaturePool), 3);
    EXPECT_FLOAT_EQ(vx, -3);
}

// Touching the player body stops the fall, only for a monster that meets creatures.
struct ContactCase {
    const char* name;
    bool creatureCollision;
    bool withPlayer;
    float vyAfter;
};

class MonsterContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(MonsterContact, ThePlayerStopsTheFall) {
    const ContactCase& c = GetParam();
    Arena arena(Room(true));
    JournalMonster* monster = arena.Monster({200, 40, 12, 24});
    monster->creatureCollision = c.creatureCollision;
    monster->vy = 12;
    GameObject* wall = arena.Wall({300, 40, 16, 16});
    monster->NotifyCollision(c.withPlayer ? static_cast<GameObject*>(arena.sim.Body()) : wall);
    EXPECT_FLOAT_EQ(monster->vy, c.vyAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonsterContact,
                         ::testing::Values(ContactCase{"player", true, true, 0},
                                           ContactCase{"playerWithoutCreatures", false, true, 12},
                                           ContactCase{"wall", true, false, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// An enemy far from everything, on the ground, with no player: only the update's own
// steps act on it.
JournalMonster* Alone(Arena& arena) {
    JournalMonster* monster = arena.Monster({200, 40, 12, 24});
    monster->journal.clear();
    monster->ledgeCheck = false;
    return monster;
}

TEST(MonsterUpdate, GravityTestsTheSpeedBeforeAdding) {
    Arena arena(Room());
    JournalMonster* monster = Alone(arena);
    monster->vy = 14.9f;
    monster->Update(1.2f);
    EXPECT_FLOAT_EQ(monster->vy, 18.5f);
    monster->Update(1.2f);
    EXPECT_FLOAT_EQ(monster->vy, 18.5f);
    // Each fall used the new speed.
    EXPECT_FLOAT_EQ(monster->box.y, 40 + 2 * 18.5f * 1.2f);
}

struct KnockbackCase {
    float knockback, dt, after, moved;
};

class KnockbackDecay : public ::testing::TestWithParam<KnockbackCase> {};

TEST_P(KnockbackDecay, StopsAtZeroAndPushesWithTheNewValue) {
    const KnockbackCase& c = GetParam();
    Arena arena(Room());
    JournalMonster* monster = Alone(arena);
    monster->noFall = true;
    monster->knockback = c.knockback;
    monster->Update(c.dt);
    EXPECT_FLOAT_EQ(monster->knockback, c.after);
    EXPECT_FLOAT_EQ(monster->box.x, 200 + c.moved);
}

// The push is the decayed knockback times dt.
INSTANTIATE_TEST_SUITE_P(Cases, KnockbackDecay,
                         ::testing::Values(KnockbackCase{1, 1, 0, 0}, KnockbackCase{5, 1, 3, 3},
                                           KnockbackCase{-1.5f, 1, 0, 0}, KnockbackCase{-5, 0.5f, -4, -2},
                                           KnockbackCase{0, 1, 0, 0}));

TEST(MonsterUpdate, TheWrapInStateFourEndsTheAnimationThenAttacks) {
    Arena arena(Room());
    JournalMonster* monster = Alone(arena);
    monster->noFall = true;
    monster->state = Monster::StatePrepareAttack;
    monster->frame = 3;
    monster->frameCount = 4;
    monster->frameTimer = 0.5f;
    monster->attackEnds = false;
    monster->Update(1);
    EXPECT_EQ(monster->journal,
              (std::vector<std::string>{"OnAnimationEnd", "Attack", "OnPrepareAttackIdle", "OnAttacking", "OnAttack"}));
    EXPECT_TRUE(monster->attacking);
    EXPECT_EQ(monster->row, monster->attackRow);
    EXPECT_FLOAT_EQ(monster->frameTimer, 1.5f);
}

TEST(MonsterUpdate, HitAndJumpTimersCountDownOnlyWhileRunning) {
    Arena arena(Room());
    JournalMonster* monster = Alone(arena);
    monster->noFall = true;
    monster->hitTimer = 0.25f;
    monster->jumpCooldown = 0.25f;
    monster->Update(1);
    EXPECT_FLOAT_EQ(monster->hitTimer, -0.75f);
    EXPECT_FLOAT_EQ(monster->jumpCooldown, -0.75f);
    monster->Update(1);
    EXPECT_FLOAT_EQ(monster->hitTimer, -0.75f);
    EXPECT_FLOAT_EQ(monster->jumpCooldown, -0.75f);
    monster->hitFlash = false;
    monster->hitTimer = 1;
    monster->Update(1);
    EXPECT_FLOAT_EQ(monster->hitTimer, 1);
}

// Which branch an update takes: the walking one asks MyBehavior (a player exists), the
// attack one polls OnAttack while the attack is not done.
struct BranchCase {
    const char* name;
    bool attacking;
    float knockback;
    int state;
    bool walks;
};

class BranchChoice : public ::testing::TestWithParam<BranchCase> {};

TEST_P(BranchChoice, FollowsAttackKnockbackAndState) {
    const BranchCase& c = GetParam();
    Arena arena(Room(true));
    JournalMonster* monster = Alone(arena);
    monster->noFall = true;
    monster->attacking = c.attacking;
    monster->attackDone = false;
    monster->knockback = c.knockback;
    monster->state = c.state;
    monster->frameTimer = 5;
    monster->Update(1);
    EXPECT_EQ(monster->Count("MyBehavior"), c.walks ? 1 : 0);
    EXPECT_EQ(monster->Count("OnAttack"), c.walks ? 0 : 1);
    // The walking branch counts the attack cooldown down, the attack branch does not.
    EXPECT_FLOAT_EQ(monster->attackCooldown, c.walks ? 9 : 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, BranchChoice,
                         ::testing::Values(BranchCase{"walking", false, 0, 0, true},
                                           BranchCase{"attacking", true, 0, 0, false},
                                           BranchCase{"knockedBack", false, 4, 0, false},
                                           BranchCase{"preparing", false, 0, 4, false},
                                           BranchCase{"otherState", false, 0, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MonsterUpdate, AnAttackBegunInMyBehaviorStandsStillThatUpdate) {
    struct Starter : JournalMonster {
        using JournalMonster::JournalMonster;
        void MyBehavior(float dt, float& vx, float& vy) override {
            JournalMonster::MyBehavior(dt, vx, vy);
            state = StatePrepareAttack;
        }
    };
    Arena arena(Room(true));
    JournalMonster* monster = Alone(arena);
    Starter starter(0, 0, 5);
    static_cast<Monster&>(starter) = *monster;
    starter.speed = 5;
    starter.noFall = true;
    starter.Update(1);
    EXPECT_EQ(starter.Count("MyBehavior"), 1);
    EXPECT_FLOAT_EQ(starter.box.x, 200);
}

// Feeds the game's draws one value.
int drawn = 0;
int Drawn() { return drawn; }

struct ProbeCase {
    const char* name;
    int facing;
    GenericRect<float> ground;  // relative to the monster's box corner
    int draw;
    float cooldown;
    bool jumps;
    bool turnsSoon;
};

class LedgeProbes : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(LedgeProbes, JumpAGapWithGroundBeyondIt) {
    const ProbeCase& c = GetParam();
    Arena arena(Room());
    JournalMonster* monster = arena.Monster({200, 40, 12, 24});
    monster->journal.clear();
    monster->facing = c.facing;
    monster->vy = 0;
    monster->noFall = true;
    monster->jumpCooldown = c.cooldown;
    arena.Wall({200 + c.ground.x, 40 + c.ground.y, c.ground.w, c.ground.h});
    drawn = c.draw;
    orvik::SetRandSource(Drawn);
    monster->Update(0.5f);
    orvik::SetRandSource(nullptr);
    EXPECT_EQ(monster->jumping, c.jumps);
    EXPECT_EQ(monster->onGround, !c.jumps);
    EXPECT_FLOAT_EQ(monster->vy, c.jumps ? -15.0f : 1.5f);
    // A failed jump empties the turn timer, which runs out at its next count-down.
    EXPECT_EQ(monster->Count("OnChangeDir"), c.turnsSoon ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgeProbes,
                         ::testing::Values(
                             // Facing right the near probe spans x + 12 … 34 and the far one x + 39 … 61, both
                             // from y + 32; facing left x − 34 … −12 and x − 49 … −27.
                             ProbeCase{"rightGapJumps", 0, {35, 40, 16, 16}, 50, 0, true, false},
                             ProbeCase{"rightGapDrawTooHigh", 0, {35, 40, 16, 16}, 51, 0, false, true},
                             ProbeCase{"rightGapCoolingDown", 0, {35, 40, 16, 16}, 0, 1, false, true},
                             ProbeCase{"rightGroundNear", 0, {34, 40, 16, 16}, 0, 0, false, false},
                             ProbeCase{"rightNothingBeyond", 0, {62, 40, 16, 16}, 0, 0, false, false},
                             ProbeCase{"leftGapJumps", 1, {-49, 40, 14, 16}, 0, 0, true, false},
                             ProbeCase{"leftGapDrawTooHigh", 1, {-49, 40, 14, 16}, 99, 0, false, true},
                             ProbeCase{"leftGroundNear", 1, {-49, 40, 15, 16}, 0, 0, false, false},
                             ProbeCase{"leftProbesStartBelowTheFeet", 1, {-49, 0, 14, 31}, 0, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LedgeProbes, AnOpenPlatformIsGroundToo) {
    Arena arena(Room());
    JournalMonster* monster = arena.Monster({200, 40, 12, 24});
    monster->facing = 0;
    monster->noFall = true;
    arena.Platform({235, 80, 16, 8});
    orvik::SetRandSource([] { return 0; });
    monster->Update(0.5f);
    orvik::SetRandSource(nullptr);
    EXPECT_TRUE(monster->jumping);
}

struct SnapCase {
    float bottomIntoPlatform;
    bool snaps;
};

class PlatformSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(PlatformSnap, TakesFeetWithinFourPixelsOntoThePlatform) {
    const SnapCase& c = GetParam();
    Arena arena(Room());
    JournalMonster* monster = Alone(arena);
    monster->noFall = true;
    arena.Platform({196, 100, 16, 8});
    monster->box.y = 100 - 24 + c.bottomIntoPlatform;
    monster->Update(0.5f);
    EXPECT_FLOAT_EQ(monster->box.y, c.snaps ? 76 : 76 + c.bottomIntoPlatform);
}

// Only an overlapping platform is looked at: feet above it are left alone.
INSTANTIATE_TEST_SUITE_P(Cases, PlatformSnap,
                         ::testing::Values(SnapCase{4, true}, SnapCase{4.9f, true}, SnapCase{5, false},
                                           SnapCase{0, true}, SnapCase{-1, false}));

// While the finisher (or the refill, 9) runs, enemies hold; only its target is carried.
struct ComboCase {
    int combo;
    bool target;
    float carry;
    const char* outcome;  // "runs", "idle", "carried" or "holds"
};

class ComboHold : public ::testing::TestWithParam<ComboCase> {};

TEST_P(ComboHold, FreezesEveryEnemyAndCarriesTheTarget) {
    const ComboCase& c = GetParam();
    Arena arena(Room());
    JournalMonster* monster = Alone(arena);
    monster->comboable = true;
    monster->row = 2;
    monster->frame = 2;
    monster->frameCount = 4;
    monster->frameTimer = 2;
    monster->state = 7;
    monster->vy = 0;
    testkit::JournalMonster other(0, 0, 0);
    testkit::HoldCombo(c.combo, c.target ? static_cast<GameObject*>(monster) : &other, c.carry);
    monster->Update(1);
    testkit::HoldCombo(0);
    const std::string outcome = c.outcome;
    if (outcome == "runs") {
        EXPECT_FLOAT_EQ(monster->frameTimer, 1);
        EXPECT_FLOAT_EQ(monster->box.y, 40 + 3);
        return;
    }
    EXPECT_FLOAT_EQ(monster->frameTimer, 2);
    EXPECT_FLOAT_EQ(monster->vy, 0);
    EXPECT_FLOAT_EQ(monster->box.y, outcome == "carried" ? 40 + c.carry : 40);
    EXPECT_EQ(monster->comboable, outcome != "carried");
    EXPECT_EQ(monster->state, outcome == "carried" ? Monster::StateCarried : 7);
    EXPECT_EQ(monster->row, outcome == "idle" ? 0 : outcome == "carried" ? Monster::RowCarried : 2);
    EXPECT_EQ(monster->frame, outcome == "holds" ? 2 : 0);
    EXPECT_EQ(monster->frameCount, outcome == "idle" ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComboHold,
                         ::testing::Values(ComboCase{0, true, 2, "runs"}, ComboCase{0, false, 0, "runs"},
                                           ComboCase{3, true, 2, "carried"}, ComboCase{3, true, 0, "holds"},
                                           ComboCase{3, false, 2, "holds"}, ComboCase{7, true, -3, "carried"},
                                           ComboCase{7, false, 0, "holds"}, ComboCase{8, true, 2, "idle"},
                                           ComboCase{8, false, 0, "idle"}, ComboCase{9, true, 2, "carried"},
                                           ComboCase{9, false, 2, "holds"}));

}  // namespace
