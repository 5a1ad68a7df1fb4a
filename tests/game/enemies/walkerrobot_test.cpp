// The two walking robots: what a hit and the dash's counter-hit do to each, the three
// hits that leave two small halves, the melee robot's strike or turn by side and reach,
// its look around and walk away after a strike or a hurt and its jump-or-turn choice,
// and the pyro robot's charge, flame and its strip that hurts in every frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/counterhit.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/meleebot.h"
#include "game/enemies/pyrobot.h"
#include "support/arena.h"
#include "support/draws.h"

namespace {

using testkit::Arena;

testkit::ArenaPlan Street() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("MeleeBot", 2)
        .Pool("PyroBot", 2);
}

constexpr float kCellX = 240;
constexpr float kCellY = 144;

template <class Robot>
Robot* Stand(Arena& arena) {
    Robot* robot = arena.Place(Robot(kCellX, kCellY, 1));
    if (robot != nullptr) robot->attackCooldown = 0;
    return robot;
}

template <class Robot>
void HitsAndCounterHits(int hurtRow) {
    Arena arena(Street());
    Robot* robot = Stand<Robot>(arena);
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->hp, 3);
    EXPECT_EQ(robot->box.h, 20);
    robot->facing = 1;
    robot->NotifyDamage(arena.Body(), kCounterHit);
    EXPECT_EQ(robot->hp, 3);
    EXPECT_FLOAT_EQ(robot->knockback, 6.5f);
    EXPECT_FLOAT_EQ(robot->vy, -8);
    EXPECT_EQ(robot->row, hurtRow);
    EXPECT_EQ(robot->state, walkerrobot::StateHurt);
    EXPECT_EQ(arena.sim.record.Played("tolvanu:porrada.wav"), 1);
    robot->facing = 0;
    robot->NotifyDamage(arena.Body(), 1);
    EXPECT_EQ(robot->hp, 2);
    EXPECT_FLOAT_EQ(robot->knockback, -1.5f);
    EXPECT_FLOAT_EQ(robot->vy, -4);
    robot->NotifyDamage(arena.Body(), 1);
    robot->NotifyDamage(arena.Body(), 1);
    EXPECT_TRUE(robot->IsDead());
    const std::vector<HalfDead*> halves = arena.sim.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_FALSE(halves[0]->big);
    EXPECT_EQ(halves[0]->row, 0);
    EXPECT_FLOAT_EQ(halves[0]->velocity.x, 1.5f);
    EXPECT_FLOAT_EQ(halves[1]->velocity.x, -1.5f);
}

TEST(WalkerRobots, TheMeleeRobotIsThrownByTheCounterHitAndLosesAPointAHit) { HitsAndCounterHits<MeleeBot>(5); }
TEST(WalkerRobots, ThePyroRobotIsThrownByTheCounterHitAndLosesAPointAHit) { HitsAndCounterHits<PyroBot>(4); }

// Within 20: the faced side or within 14 strikes; behind and farther turns round.
TEST(MeleeBot, StrikesWhatItFacesOrWhatIsCloseAndTurnsForWhatIsBehind) {
    struct Case {
        float dogOffset;  // the dog's centre from the robot's, along x
        int facing;
        bool winds;
        bool turns;
    };
    for (const Case c : {Case{-18, 1, true, false}, Case{18, 1, false, true}, Case{12, 1, true, false},
                         Case{18, 0, true, false}, Case{30, 0, false, false}}) {
        Arena arena(Street());
        MeleeBot* robot = Stand<MeleeBot>(arena);
        ASSERT_NE(robot, nullptr);
        Player* body = arena.Body();
        robot->facing = c.facing;
        robot->lookTimer = 100;
        body->box.x = robot->box.x + robot->box.w / 2 + c.dogOffset - body->box.w / 2;
        body->box.y = robot->box.y + robot->box.h - body->box.h;
        float vx = 0;
        float vy = 0;
        robot->MyBehavior(0.1f, vx, vy);
        EXPECT_EQ(robot->state == Monster::StatePrepareAttack, c.winds) << c.dogOffset << " " << c.facing;
        EXPECT_EQ(robot->facing != c.facing, c.turns) << c.dogOffset << " " << c.facing;
        if (c.turns) {
            EXPECT_FLOAT_EQ(robot->turnTimer, 20);
        }
    }
}

TEST(MeleeBot, TheStrikeHurtsForFiveOnlyOnItsSecondFrame) {
    Arena arena(Street());
    MeleeBot* robot = Stand<MeleeBot>(arena);
    ASSERT_NE(robot, nullptr);
    Player* body = arena.Body();
    body->box.x = robot->box.x + 14;
    body->box.y = robot->box.y + 4;
    robot->facing = 0;
    robot->Attack();
    EXPECT_EQ(robot->state, walkerrobot::StateLookAround);
    body->hp = 20;
    body->invulnTimer = 0;
    robot->OnAttack();
    EXPECT_EQ(body->hp, 20);
    robot->frame = 1;
    robot->OnAttack();
    EXPECT_EQ(body->hp, 15);
    // Out of the 28 x 28 blow nothing lands.
    body->invulnTimer = 0;
    body->box.x = robot->box.x + 27;
    robot->OnAttack();
    EXPECT_EQ(body->hp, 15);
}

// After a strike it looks around: a wall at its probe sends it back on patrol; nothing
// there turns it to walk away, turning again after a drawn 1.0 to 10.99, for 5.0 at 5 a
// unit, and then it patrols again. A hurt leads into the same look after its 5.0.
TEST(MeleeBot, LooksAroundThenWalksAwayForFiveUnitsWhereNothingStands) {
    struct Case {
        int facing;
        bool wall;
        int draw;
        float turnTimer;
    };
    for (const Case c : {Case{1, true, 0, 0}, Case{0, true, 0, 0}, Case{1, false, 0, 1.0f}, Case{0, false, 450, 6.0f},
                         Case{1, false, 899, 899 / 90.0f + 1}}) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " wall " << c.wall << " draw " << c.draw);
        testkit::FedDraws draws({c.draw});
        Arena arena(Street());
        MeleeBot* robot = Stand<MeleeBot>(arena);
        ASSERT_NE(robot, nullptr);
        robot->facing = c.facing;
        robot->lookTimer = 100;
        robot->OnDamaged(arena.Body(), 1);
        ASSERT_EQ(robot->state, walkerrobot::StateHurt);
        // Facing left it looks at its own place, facing right 48 above its head.
        if (c.wall) arena.Wall({robot->box.x, c.facing == 1 ? robot->box.y : robot->box.y - 48, 48, 12});
        const float dt = 0.5f;
        float vx = 0;
        float vy = 0;
        int hurtCalls = 0;
        for (; robot->state == walkerrobot::StateHurt && hurtCalls < 20; ++hurtCalls) {
            vx = 0;
            robot->MyBehavior(dt, vx, vy);
            EXPECT_EQ(vx, 0);
        }
        EXPECT_EQ(hurtCalls, 11) << "ten calls of 0.5 spend the 5.0";
        ASSERT_EQ(robot->state, walkerrobot::StateLookAround);
        EXPECT_EQ(robot->facing, c.facing);
        robot->MyBehavior(dt, vx, vy);
        if (c.wall) {
            EXPECT_EQ(robot->state, walkerrobot::StatePatrol);
            EXPECT_EQ(robot->facing, c.facing);
            EXPECT_FALSE(robot->turnPending);
            continue;
        }
        ASSERT_EQ(robot->state, walkerrobot::StateWalkAway);
        EXPECT_NE(robot->facing, c.facing);
        EXPECT_TRUE(robot->turnPending);
        EXPECT_FLOAT_EQ(robot->turnTimer, c.turnTimer);
        EXPECT_FLOAT_EQ(robot->behaviourTimer, 5.0f - dt);
        const float away = robot->facing == 1 ? -walkerrobot::kWalkSpeed : walkerrobot::kWalkSpeed;
        int walks = 0;
        for (int i = 0; i < 20 && robot->state == walkerrobot::StateWalkAway; ++i) {
            vx = 0;
            robot->MyBehavior(dt, vx, vy);
            if (robot->state == walkerrobot::StateWalkAway) {
                EXPECT_FLOAT_EQ(vx, away);
                ++walks;
            }
        }
        EXPECT_EQ(walks, 9) << "what is left of the 5.0 after the look";
        EXPECT_EQ(robot->state, walkerrobot::StatePatrol);
        EXPECT_EQ(vx, 0) << "the call that ends the walk away does not walk";
    }
}

// When its turn timer runs out on patrol, with the way ahead at head height free and no
// jump cooling down, 41 draws in 100 make it jump; anything else turns it. Either way
// the timer starts again from 10.
TEST(MeleeBot, JumpsOrTurnsWhenItsTurnTimerRunsOut) {
    struct Case {
        const char* name;
        int state;
        bool turning;
        int draw;
        bool headBlocked;
        float jumpCooldown;
        bool jumps;
    };
    const Case cases[] = {
        {"a draw of 40", walkerrobot::StatePatrol, false, 40, false, 0, true},
        {"a draw of 140", walkerrobot::StatePatrol, false, 140, false, 0, true},
        {"a draw of 41", walkerrobot::StatePatrol, false, 41, false, 0, false},
        {"the head blocked", walkerrobot::StatePatrol, false, 0, true, 0, false},
        {"a jump cooling down", walkerrobot::StatePatrol, false, 0, false, 0.5f, false},
        {"a turn pending", walkerrobot::StatePatrol, true, 0, false, 0, false},
        {"walking away", walkerrobot::StateWalkAway, false, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::FedDraws draws({c.draw});
        Arena arena(Street());
        MeleeBot* robot = Stand<MeleeBot>(arena);
        ASSERT_NE(robot, nullptr);
        robot->state = c.state;
        robot->facing = 1;
        robot->turnPending = c.turning;
        robot->jumpCooldown = c.jumpCooldown;
        const GenericRect<float> ahead{robot->box.x - 48, robot->box.y - 16, 48, 12};
        if (c.headBlocked) arena.Wall({ahead.x + 32, ahead.y - 4, 16, 16});
        robot->OnChangeDir(ahead);
        EXPECT_EQ(robot->jumping, c.jumps);
        EXPECT_EQ(robot->onGround, !c.jumps);
        EXPECT_FLOAT_EQ(robot->vy, c.jumps ? -10 : 0);
        EXPECT_EQ(robot->facing, c.jumps ? 1 : 0);
        EXPECT_FALSE(robot->turnPending);
        EXPECT_FLOAT_EQ(robot->turnTimer, 10);
    }
}

// Charge 6 x 0.9, flame 2.0 + 1.0 + 1.0, then 3.0 and 3.0.
TEST(PyroBot, ChargesForFiveAndAHalfAndBreathesTenUnitsOfFlameThatHurtsEveryFrame) {
    Arena arena(Street());
    PyroBot* robot = Stand<PyroBot>(arena);
    ASSERT_NE(robot, nullptr);
    Player* body = arena.Body();
    arena.sim.shielded = true;
    arena.sim.Frames(20, {}, 0.1f);
    arena.sim.shielded = false;
    robot->facing = 1;
    robot->lookTimer = 100;
    // The dog stands in the flame's strip, 20 to the robot's left.
    body->box.x = robot->box.x - 20;
    body->box.y = robot->box.y + 4;
    float charge = -1;
    float flame = -1;
    float done = -1;
    int burns = 0;
    const float dt = 0.1f;
    for (int i = 0; i < 300 && done < 0; ++i) {
        // Fresh every frame, so that each frame's burn shows.
        body->hp = 20;
        body->invulnTimer = 0;
        arena.sim.Frame({}, dt);
        body->box.x = robot->box.x - 20;
        body->box.y = robot->box.y + 4;
        if (charge < 0 && robot->state == Monster::StatePrepareAttack) charge = arena.sim.time;
        if (flame < 0 && robot->attacking) flame = arena.sim.time;
        if (flame >= 0 && robot->attacking && body->hp == 15) ++burns;
        if (flame >= 0 && !robot->attacking && done < 0) done = arena.sim.time;
    }
    ASSERT_GE(charge, 0);
    ASSERT_GE(flame, 0);
    ASSERT_GE(done, 0);
    EXPECT_NEAR(flame - charge, 5.4f, 0.25f);
    EXPECT_NEAR(done - flame, 10.0f, 0.35f);
    EXPECT_GE(burns, 95);
    EXPECT_EQ(robot->state, walkerrobot::StatePatrol);
}

TEST(PyroBot, TurnsAtOnceWhereItsLedgeProbeFindsNoGround) {
    Arena arena(Street());
    // At the room's left end, facing left, the probe reaches past the floor.
    PyroBot* robot = arena.Place(PyroBot(0, kCellY, 15));
    ASSERT_NE(robot, nullptr);
    robot->box.x = -10;
    robot->facing = 1;
    float vx = 0;
    float vy = 0;
    robot->MyBehavior(0.1f, vx, vy);
    EXPECT_EQ(robot->facing, 0);
    EXPECT_EQ(vx, 0);
}

}  // namespace
