// The creatures that ignore the ground: the copter's sight cone and its sweep, the dash
// bird's flight and its counter-blow, and the lava fish's rest, leaps and splash.
#include <gtest/gtest.h>

#include <vector>

#include "core/camera.h"
#include "game/counterhit.h"
#include "game/enemies/arapaima.h"
#include "game/enemies/copterbot.h"
#include "game/enemies/dashbird.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "spawnwatch.h"
#include "support/arena.h"

namespace {

using testkit::Arena;

// The room is 40 by 16 cells of 16, so the floor's top is at y 240, well below the heights at
// which the creatures are placed.
testkit::ArenaPlan Air() {
    return testkit::ArenaPlan()
        .Size(40, 16)
        .Floor()
        .Player()
        .Pool("CopterBot", 2)
        .Pool("DashBird", 2)
        .Pool("Arapaima", 2)
        .Pool("Shuriken", 8)
        .WideCamera();
}

// The copter's box (200, 100, 14, 16) facing right: its cone's centre (200, 116).
struct ConeCase {
    // The box tested is the dog's, and facing is 0 for right and 1 for left. Turning the copter
    // also moves the cone's centre from one side of its box to the other, 16 to the right when it
    // faces left.
    const char* name;
    GenericRect<float> dog;
    int facing;
    bool seen;
};

class CopterSight : public ::testing::TestWithParam<ConeCase> {};

TEST_P(CopterSight, SeesOnlyInTheFiveDegreeWedgeDiagonallyDownAhead) {
    const ConeCase& c = GetParam();
    // Sight depends only on the copter's box, its facing and the dog's box here, so no arena is
    // built.
    CopterBot copter;
    copter.box = {200, 100, 14, 16};
    copter.facing = c.facing;
    EXPECT_EQ(copter.Sees(c.dog), c.seen);
}

// In the wedge the nearest corner is 40 across and 40 down, about 57 away. For BeyondEighty it is
// 58 and 58, about 82, while the dog's centre is about 91 away: inside a hundred, so only the
// limit of 80 can reject it. For the last case the centre is 76 across and 80 down, about 110.
INSTANTIATE_TEST_SUITE_P(
    Places, CopterSight,
    ::testing::Values(ConeCase{"DirectlyBelow", {203, 150, 8, 16}, 0, false},
                      ConeCase{"Level", {240, 108, 8, 16}, 0, false},
                      // 45 degrees down and to the right: the nearest corner at (240, 156).
                      ConeCase{"InTheWedge", {240, 156, 8, 16}, 0, true},
                      ConeCase{"InTheWedgeFacingAway", {240, 156, 8, 16}, 1, false},
                      // 45 degrees down to the left of the left cone's centre (216, 116).
                      ConeCase{"InTheLeftWedge", {168, 156, 8, 16}, 1, true},
                      // Along the wedge beyond 80 from the centre.
                      ConeCase{"BeyondEighty", {258, 174, 8, 16}, 0, false},
                      ConeCase{"CentreBeyondAHundred", {272, 188, 8, 16}, 0, false}),
    [](const auto& info) { return info.param.name; });

TEST(CopterBot, SweepsSixtyFivePixelsEachSideOfItsSpawn) {
    Arena arena(Air());
    CopterBot* copter = arena.Place(CopterBot(320, 96, 7));
    ASSERT_NE(copter, nullptr);
    EXPECT_EQ(copter->box, (GenericRect<float>{320, 80, 14, 16}));
    // Far to the left of the whole sweep, so that the copter never sees the dog and stops to
    // throw.
    arena.Body()->box = {20, 140, 8, 16};
    // Both start beyond any place the copter can reach, so the first update replaces them.
    float least = 1e9f;
    float most = -1e9f;
    const float y = copter->box.y;
    // Updated directly: the pools update it only inside the camera's area.
    for (int i = 0; i < 400; ++i) {
        copter->Update(0.5f);
        least = std::min(least, copter->box.x);
        most = std::max(most, copter->box.x);
    }
    // The tolerance leaves room for the turn falling on a frame's step and not exactly at 65.
    EXPECT_NEAR(least, 320 - 65, 3.1f) << least;
    EXPECT_NEAR(most, 320 + 65, 3.1f) << most;
    EXPECT_FLOAT_EQ(copter->box.y, y);
}

TEST(CopterBot, ThrowsOneShotDownAheadThenRestsFifteen) {
    Arena arena(Air());
    CopterBot* copter = arena.Place(CopterBot(320, 96, 7));
    ASSERT_NE(copter, nullptr);
    Player* body = arena.Body();
    body->invulnTimer = 1e6f;
    arena.sim.Frames(4, {}, 0.5f);
    SpawnWatch<Shuriken> watch;
    std::vector<float> throws;
    // Sixty units of time, enough for more than two throws 18 apart. The dog's nearest corner is
    // kept 40 left of and 40 below the left cone's centre, so it is in sight only while the copter
    // faces left.
    for (int i = 0; i < 600; ++i) {
        // The dog kept in the left cone.
        body->box = {copter->box.x + 16 - 48, copter->box.y + 16 + 40, 8, 16};
        arena.sim.Frame({}, 0.1f);
        // Each shot is met once, on the frame it appears, so the recorded times are those of the
        // throws. Equal parts across and down make the shot follow the diagonal of the sight cone.
        for (Shuriken* shot : watch.New(arena.sim)) {
            throws.push_back(arena.sim.time);
            EXPECT_FLOAT_EQ(shot->extraPoint.y, 8);
            EXPECT_FLOAT_EQ(std::abs(shot->extraPoint.x), 8);
            EXPECT_FALSE(shot->breaksOnBlocks);
        }
    }
    ASSERT_GE(throws.size(), 2u);
    // Throw to throw is longer than the rest of fifteen alone. The tolerance covers a few frames
    // of 0.1.
    EXPECT_NEAR(throws[1] - throws[0], 18.0f, 0.35f);
}

TEST(CopterBot, OneHitKillsItTheCounterHitNever) {
    Arena arena(Air());
    CopterBot* copter = arena.Place(CopterBot(320, 96, 7));
    ASSERT_NE(copter, nullptr);
    // The counter-hit is what a dash sends back, so dashing into the copter leaves it flying, and
    // the plain hit of 1 after it is what kills.
    copter->NotifyDamage(arena.Body(), kCounterHit);
    EXPECT_FALSE(copter->IsDead());
    copter->NotifyDamage(arena.Body(), 1);
    EXPECT_TRUE(copter->IsDead());
    const std::vector<HalfDead*> halves = arena.sim.Live<HalfDead>();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0]->row, 3);
    EXPECT_FALSE(halves[0]->big);
}

TEST(DashBird, FliesLeftAtEightThroughWallsOnlyInsideTheUpdateArea) {
    Arena arena(Air());
    // This bird starts beyond the right end of the room, which is 640 wide, and must not move
    // until the update area reaches it.
    DashBird* far = arena.Place(DashBird(1400, 120, 8));
    DashBird* bird = arena.Place(DashBird(400, 120, 8));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(bird, nullptr);
    // The wall spans y 80 to 144, right across the bird's path at y 104.
    arena.Wall({330, 80, 16, 64});
    arena.sim.Frame();
    EXPECT_FLOAT_EQ(far->box.x, 1400);
    EXPECT_FLOAT_EQ(bird->box.x, 392);
    // Eleven more frames at 8 take it from 392 to 304, past the wall's left face at 330.
    for (int i = 0; i < 11; ++i) arena.sim.Frame();
    EXPECT_FLOAT_EQ(bird->box.x, 304);
    EXPECT_FLOAT_EQ(bird->box.y, 104);
    EXPECT_FALSE(bird->IsDead());
}

TEST(DashBird, RammedByTheDashItDiesAndHitsBackForThreeASlashJustKillsIt) {
    // Each way of killing the bird gets a fresh arena, so that no state carries over.
    for (const bool dash : {true, false}) {
        Arena arena(Air());
        DashBird* bird = arena.Place(DashBird(400, 120, 8));
        ASSERT_NE(bird, nullptr);
        Player* body = arena.Body();
        // Full points and no invulnerability, so that a blow from the bird would show in either
        // case.
        body->hp = 20;
        body->invulnTimer = 0;
        if (dash) {
            body->box.y = 144 - 8;
            // The dash must be on before the touch below, or the body would simply be hurt by 1.
            body->EnableDash();
            // The bird's touch meets the dash: the dog answers with the counter-hit.
            body->NotifyDamage(bird, 1);
        } else {
            bird->NotifyDamage(body, 1);
        }
        EXPECT_TRUE(bird->IsDead()) << dash;
        EXPECT_EQ(body->hp, dash ? 17 : 20) << dash;
        // Neither death leaves the hit flash running.
        EXPECT_FLOAT_EQ(bird->hitTimer, 0) << dash;
    }
}

TEST(LavaFish, RestsThirtyTwoAboveItsSpawnAndLeapsAfterItsDelayThenFiveMore) {
    Arena arena(Air());
    Arapaima* fish = arena.Place(Arapaima(320, 200, 12, 10, 0));
    ASSERT_NE(fish, nullptr);
    std::vector<float> leaps;
    std::vector<float> splashes;
    bool resting = false;
    float restY = 0;
    // Ends on the update of the third leap, or after 80 units if the leaps do not come.
    for (int i = 0; i < 800 && leaps.size() < 3; ++i) {
        const float before = fish->vy;
        const int splash = arena.sim.record.Played("tolvanu:clappa2.wav");
        fish->Update(0.1f);
        // Upwards is negative, so a leap is the update in which the speed first passes -10.
        // Looking at the speed before as well counts each leap once.
        if (fish->vy < -10 && before >= -10) leaps.push_back(static_cast<float>(i + 1) * 0.1f);
        if (arena.sim.record.Played("tolvanu:clappa2.wav") != splash) splashes.push_back(static_cast<float>(i) * 0.1f);
        // Sampled early, well before the delay of 10 is over, while the fish still rests.
        if (!resting && i == 5) {
            resting = true;
            restY = fish->box.y;
        }
    }
    EXPECT_FLOAT_EQ(fish->RestingY(), 168);
    // Drawn one frame of fall below the level it is lifted back to.
    EXPECT_NEAR(restY, 168, 2.0f);
    ASSERT_EQ(leaps.size(), 3u);
    // The first leap waits for the delay given at construction. Later waits are that delay and the
    // five more of the test's name, 15 in all, which puts the leaps near 10, 38 and 66.
    EXPECT_NEAR(leaps[0], 10, 0.15f);
    // A leap at 13 under a gravity of 2 lands 13 later; the next comes 15 after landing.
    EXPECT_NEAR(leaps[1] - leaps[0], 13 + 15, 0.6f);
    EXPECT_NEAR(leaps[2] - leaps[1], 13 + 15, 0.6f);
    // Only two flights are finished when the loop stops at the third leap.
    EXPECT_EQ(splashes.size(), 2u) << ::testing::PrintToString(splashes);
}

TEST(LavaFish, TheDashDoesNothingToItASlashKillsIt) {
    Arena arena(Air());
    Arapaima* fish = arena.Place(Arapaima(320, 200, 12, 0, 0));
    ASSERT_NE(fish, nullptr);
    // A dash into the fish sends this hit, which it ignores. The same body's hit of 1 then kills
    // it.
    fish->NotifyDamage(arena.Body(), kCounterHit);
    EXPECT_FALSE(fish->IsDead());
    fish->NotifyDamage(arena.Body(), 1);
    EXPECT_TRUE(fish->IsDead());
}

TEST(LavaFish, ForItsFirstFifteenUnitsThePoseStaysAsBuilt) {
    Arena arena(Air());
    Arapaima* fish = arena.Place(Arapaima(320, 200, 12, 0, 0));
    ASSERT_NE(fish, nullptr);
    // Fourteen units in steps of 0.1, which stays inside the first fifteen. The asserts stop at
    // the first step whose pose differs and print its number.
    for (int i = 0; i < 140; ++i) {
        fish->Update(0.1f);
        ASSERT_EQ(fish->row, 0) << i;
        ASSERT_EQ(fish->state, Arapaima::StateRising) << i;
    }
    // It leapt at once all the same (delay 0).
    EXPECT_LT(fish->box.y, 168);
}

}  // namespace
