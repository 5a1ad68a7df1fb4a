// The big gunner: its volley's timing and shots, the finisher's window by distance, the
// hits it shrugs off outside a finisher, and a whole finisher that kills it and writes
// the wall's event.
#include <gtest/gtest.h>

#include <vector>

#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/heavyranged.h"
#include "game/enemies/shuriken.h"
#include "game/player/genericplayer.h"
#include "spawnwatch.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

testkit::ArenaPlan YardPlan() {
    return testkit::ArenaPlan()
        .Size(30, 11)
        .Floor()
        .Player()
        .Pool("HeavyRanged", 2)
        .Pool("Shuriken", 12);
}

// On the floor (its top at 160), at the cell of column 10.
constexpr float kCellX = 160;
constexpr float kCellY = 144;

struct Yard {
    Arena arena{YardPlan()};
    Player* body = nullptr;
    HeavyRanged* robot = nullptr;
    Yard() {
        body = arena.Body();
        robot = arena.Place(HeavyRanged(kCellX, kCellY, 4));
        if (body != nullptr) body->invulnTimer = 1e6f;
    }
    // The dog's centre `gap` to the left of the robot's centre, on the floor.
    void DogAt(float gap) {
        const float centre = robot->box.x + robot->box.w / 2;
        body->box.x = centre - gap - body->box.w / 2;
    }
};

TEST(HeavyRanged, StandsWhereItsCellSaysWithFiveHitPoints) {
    Yard y;
    ASSERT_NE(y.robot, nullptr);
    EXPECT_EQ(y.robot->box, (GenericRect<float>{kCellX, kCellY - 8, 32, 22}));
    EXPECT_EQ(y.robot->hp, 5);
    EXPECT_EQ(y.robot->state, HeavyRanged::StateStand);
    EXPECT_EQ(y.robot->mobType, Heavy);
}

// After the aim-up (4.5) and the aiming (7.5) the shots leave 0.9, 2.7 and 4.5 into the
// firing row, at 14 from the robot's x facing left (or x + 22 facing right), 4 below its top.
TEST(HeavyRanged, AVolleyIsThreeShotsAtFourteenTowardsTheDog) {
    for (const bool left : {true, false}) {
        Yard y;
        ASSERT_NE(y.robot, nullptr);
        if (left)
            y.DogAt(120);
        else
            y.body->box.x = y.robot->box.x + 140;
        y.robot->attackCooldown = 0;
        SpawnWatch<Shuriken> watch;
        std::vector<float> shots;
        float fireRow = -1;
        const float dt = 0.05f;
        for (int i = 0; i < 500 && shots.size() < 3; ++i) {
            y.arena.sim.Frame({}, dt);
            if (fireRow < 0 && y.robot->row == 4) fireRow = y.arena.sim.time;
            for (Shuriken* shot : watch.New(y.arena.sim)) {
                shots.push_back(y.arena.sim.time - fireRow);
                EXPECT_FLOAT_EQ(shot->extraPoint.x, left ? -14.0f : 14.0f);
                EXPECT_FLOAT_EQ(shot->spawnPoint.x, left ? y.robot->box.x : y.robot->box.x + 22);
                EXPECT_FLOAT_EQ(shot->spawnPoint.y, y.robot->box.y + 4);
                EXPECT_EQ(shot->shooter, y.robot);
            }
        }
        ASSERT_EQ(shots.size(), 3u) << left;
        const float expected[3] = {0.9f, 2.7f, 4.5f};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(shots[static_cast<size_t>(i)], expected[i], 0.15f) << left << i;
        EXPECT_EQ(y.robot->facing, left ? 1 : 0);
        ASSERT_TRUE(y.arena.sim.RunUntil([&y] { return y.robot->state == HeavyRanged::StateStand; }, dt, 3));
    }
}

// Centre to centre (the dog's centre 5 below the robot's) at the aim-up's start or
// during it; the firing row closes it.
TEST(HeavyRanged, TheFinishersWindowOpensWithinFortyFourAndClosesAtTheShots) {
    struct Case {
        float gap;
        bool open;
    };
    for (const Case c : {Case{43, true}, Case{45, false}, Case{20, true}}) {
        Yard y;
        ASSERT_NE(y.robot, nullptr);
        y.DogAt(c.gap);
        y.robot->attackCooldown = 0;
        ASSERT_TRUE(y.arena.sim.RunUntil([&y] { return y.robot->state == Monster::StatePrepareAttack; }, 0.1f, 3));
        EXPECT_EQ(y.robot->Is(1337), c.open) << c.gap;
        EXPECT_EQ(y.arena.sim.record.Played("tolvanu:yay4.wav"), c.open ? 1 : 0) << c.gap;
        ASSERT_TRUE(y.arena.sim.RunUntil([&y] { return y.robot->row == 4; }, 0.1f, 20));
        EXPECT_FALSE(y.robot->Is(1337)) << c.gap;
    }
    // Walking in during the aim-up opens it then.
    Yard y;
    ASSERT_NE(y.robot, nullptr);
    y.DogAt(80);
    y.robot->attackCooldown = 0;
    ASSERT_TRUE(y.arena.sim.RunUntil([&y] { return y.robot->state == Monster::StatePrepareAttack; }, 0.1f, 3));
    EXPECT_FALSE(y.robot->Is(1337));
    y.DogAt(40);
    y.arena.sim.Frame({}, 0.1f);
    EXPECT_TRUE(y.robot->Is(1337));
}

TEST(HeavyRanged, OutsideAFinisherHitsCostNothingAndTheHurtSoundWaitsEight) {
    Yard y;
    ASSERT_NE(y.robot, nullptr);
    y.DogAt(120);
    y.robot->attackCooldown = 0;
    ASSERT_TRUE(y.arena.sim.RunUntil([&y] { return y.robot->state == Monster::StatePrepareAttack; }, 0.1f, 3));
    y.robot->NotifyDamage(y.body, 1);
    EXPECT_EQ(y.robot->hp, 5);
    EXPECT_EQ(y.robot->state, HeavyRanged::StateHurt);
    EXPECT_EQ(y.robot->row, 1);
    EXPECT_EQ(y.arena.sim.record.Played("tolvanu:hit2.wav"), 1);
    // The hurt row lasts 3.0 and cancels the volley.
    y.arena.sim.Frames(28, {}, 0.1f);
    EXPECT_EQ(y.robot->state, HeavyRanged::StateHurt);
    y.arena.sim.Frames(4, {}, 0.1f);
    EXPECT_EQ(y.robot->state, HeavyRanged::StateStand);
    y.robot->NotifyDamage(y.body, 3);
    EXPECT_EQ(y.arena.sim.record.Played("tolvanu:hit2.wav"), 1);
    y.arena.sim.Frames(50, {}, 0.1f);
    y.robot->NotifyDamage(y.body, 9999);
    EXPECT_EQ(y.arena.sim.record.Played("tolvanu:hit2.wav"), 2);
    EXPECT_EQ(y.robot->hp, 5);
    EXPECT_TRUE(SpawnWatch<Shuriken>().New(y.arena.sim).empty());
}

// The dog stands by during the aim-up, starts the finisher, and strikes every arrow asked.
TEST(HeavyRanged, AFinishedFinisherKillsItAndItsDeathBreaksTheFirstWall) {
    Yard y;
    ASSERT_NE(y.robot, nullptr);
    QuickTimeEventBlock::g_event.clear();
    y.DogAt(30);
    y.robot->attackCooldown = 0;
    ASSERT_TRUE(y.arena.sim.RunUntil([&y] { return y.robot->Is(1337); }, 0.1f, 5));
    // The slash's own start is the finisher's test; here the open robot takes it as a slash would.
    y.body->wantFacing = y.body->facing = 0;
    y.body->box.x = y.robot->box.x - 14;
    ASSERT_TRUE(y.robot->Is(1337));
    y.body->ComboStart(y.robot);
    ASSERT_TRUE(y.arena.sim.RunUntil([] { return GenericPlayer::Combo == 5; }, 0.1f, 20));
    EXPECT_EQ(GenericPlayer::CStatus.target, y.robot);
    const auto key = [](int arrow) {
        const OVKeyBinds keys[4] = {ActionLeft, ActionRight, ActionUp, ActionDown};
        return keys[arrow];
    };
    while (GenericPlayer::Combo == 5 && y.arena.sim.time < 300) {
        if (GenericPlayer::CStatus.promptReady && !y.robot->IsDead()) {
            y.arena.sim.Frame({key(GenericPlayer::CStatus.arrow)}, 0.1f);
            y.arena.sim.Frame({}, 0.1f);
        } else {
            y.arena.sim.Frame({}, 0.1f);
        }
    }
    EXPECT_TRUE(y.robot->IsDead());
    EXPECT_EQ(GenericPlayer::CStatus.hits, 5);
    EXPECT_EQ(QuickTimeEventBlock::g_event, "wall1");
    // Three big pieces of row 0, flung the finisher's way.
    const std::vector<HalfDead*> pieces = y.arena.sim.Live<HalfDead>();
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<float> vx;
    for (HalfDead* piece : pieces) {
        EXPECT_TRUE(piece->big);
        EXPECT_EQ(piece->row, 0);
        vx.push_back(piece->velocity.x);
    }
    EXPECT_EQ(vx, (std::vector<float>{-5.0f, 5.0f, -2.5f}));
    EXPECT_TRUE(y.arena.sim.RunUntil([] { return GenericPlayer::Combo == 0; }, 0.1f, 40));
}

TEST(HeavyRanged, KilledOutsideAFinisherItStillWritesTheEvent) {
    Yard y;
    ASSERT_NE(y.robot, nullptr);
    QuickTimeEventBlock::g_event.clear();
    GenericPlayer::Combo = 5;
    y.robot->NotifyDamage(y.body, 5);
    GenericPlayer::Combo = 0;
    EXPECT_TRUE(y.robot->IsDead());
    EXPECT_EQ(QuickTimeEventBlock::g_event, "wall1");
    std::vector<float> vx;
    for (HalfDead* piece : y.arena.sim.Live<HalfDead>()) vx.push_back(piece->velocity.x);
    EXPECT_EQ(vx, (std::vector<float>{1.5f, -1.5f, 0.75f}));
}

}  // namespace
