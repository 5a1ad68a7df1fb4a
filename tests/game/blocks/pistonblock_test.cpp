// The piston's cycle (start delay, growth to the first block it meets, the pauses, the
// retraction), what it ignores, its thump, the push of the player on screen, and the
// pieces it draws.
#include <gtest/gtest.h>

#include <optional>

#include "core/camera.h"
#include "game/blocks/pistonblock.h"
#include "support/arena.h"
#include "support/headlessgraphics.h"
#include "support/screentarget.h"

namespace {

using testkit::Arena;

// A piston's cell at (64, 16) under a ceiling cell whose bottom it touches, and a floor
// cell whose top lies at 96.
testkit::ArenaPlan ShaftPlan(bool player) {
    testkit::ArenaPlan plan = testkit::ArenaPlan().Size(12, 8).Pool("PistonBlock", 4, 2).WideCamera();
    if (player) plan.Player();
    return plan;
}

// The ceiling's bottom and the piston's top both lie at 16, so the two touch from the start.
// Between the piston's first bottom edge at 32 and the floor at 96 there are 64 free pixels.
struct Shaft {
    explicit Shaft(int a = 0, int b = 0, bool player = false) : arena(ShaftPlan(player)) {
        arena.Wall({64, 0, 16, 16});
        floor = arena.Wall({64, 96, 16, 16});
        piston = arena.Place(PistonBlock(64, 16, a, b, ""));
    }
    // Counts the updates of 1.0 up to and including the one that brings the phase, or gives -1
    // when the limit runs out. It updates before it looks, so a phase already held is not reported
    // at once, and calls in a row each go on from where the last one stopped.
    int Updates(int phase, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            piston->Update(1.0f);
            if (piston->phase == phase) return n;
        }
        return -1;
    }
    Arena arena;
    CollisionBlock* floor = nullptr;
    PistonBlock* piston = nullptr;
};

TEST(PistonBlock, GrowsToTheFloorPausesRetractsAndStartsAgain) {
    struct Case {
        int a, b;
        int toFloor;    // updates until it meets the floor (the first costs the start delay)
        int pauseOut;   // updates in the extended pause
        int pauseIn;    // updates in the retracted pause
    };
    // With a at 0 the first update grows nothing and seven more add 10 each: after six the bottom
    // is at 16 + 76 = 92, short of 96, and the seventh takes the height to 86. A delay of 150
    // costs one update more. A b of 250 holds for both pauses, and each then ends in its fourth
    // update.
    const Case cases[] = {{0, 0, 8, 1, 1}, {150, 0, 9, 1, 1}, {0, 250, 8, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        Shaft shaft(c.a, c.b);
        ASSERT_NE(shaft.piston, nullptr);
        EXPECT_EQ(shaft.Updates(PistonBlock::PhasePausedOut), c.toFloor);
        EXPECT_FLOAT_EQ(shaft.piston->box.h, 86) << "up to 10 x dt into the floor";
        EXPECT_EQ(shaft.piston->ignoredCount, 1) << "the ceiling it touched at first";
        EXPECT_EQ(shaft.Updates(PistonBlock::PhaseRetracting), c.pauseOut);
        // Eleven updates take off 66 and leave 20; the twelfth would go down to 14 but stops at
        // the resting height of 16.
        EXPECT_EQ(shaft.Updates(PistonBlock::PhasePausedIn), 12) << "70 pixels at 6";
        EXPECT_EQ(shaft.piston->box.h, 16);
        EXPECT_EQ(shaft.Updates(PistonBlock::PhaseExtending), c.pauseIn);
        EXPECT_EQ(shaft.piston->box.y, 16) << "its top never moves";
    }
}

TEST(PistonBlock, ThumpsOnlyInsideTheUpdateArea) {
    for (bool inside : {true, false}) {
        Shaft shaft;
        // The area is moved far from the shaft at x 64. The test calls Update itself, so no pool
        // decides whether the piston runs, and only the sound can differ.
        if (!inside) Camera::UpdateArea = GenericRect<int>{400, 400, 160, 144};
        shaft.Updates(PistonBlock::PhasePausedOut);
        EXPECT_EQ(shaft.arena.sim.record.Played("tolvanu:pishtaum.wav"), inside ? 1 : 0);
    }
}

TEST(PistonBlock, WithNothingBelowItGrowsOnAndAnotherPistonNeverStopsIt) {
    Shaft shaft;
    shaft.floor->Kill();
    // This piston stands in the way: the first one's bottom passes its top at 60 after three steps
    // of growth, at 16 + 46 = 62.
    shaft.arena.Place(PistonBlock(64, 60, 0, 0, ""));
    for (int i = 0; i < 100; ++i) shaft.piston->Update(1.0f);
    EXPECT_EQ(shaft.piston->phase, PistonBlock::PhaseExtending);
    // One update goes to the start delay and 99 to growth, which ends at 1006, far below the
    // room's 128 pixels.
    EXPECT_FLOAT_EQ(shaft.piston->box.h, 16 + 10 * 99);
}

TEST(PistonBlock, TheIgnoredEntriesHoldSixtyFourAndTheRestStillBlock) {
    Arena arena(testkit::ArenaPlan().Size(12, 8).Pool("PistonBlock", 2, 2).WideCamera());
    // All the walls lie from 30 to 32, within the piston's resting box, so its first update meets
    // every one of them. Once the list is full the six left over still count as obstacles, and the
    // second update stops at them.
    for (int i = 0; i < 70; ++i) arena.Wall({64, 30, 16, 2});
    PistonBlock* piston = arena.Place(PistonBlock(64, 16, 0, 0, ""));
    ASSERT_NE(piston, nullptr);
    piston->Update(1.0f);
    EXPECT_EQ(piston->ignoredCount, PistonBlock::kIgnoredRoom);
    piston->Update(1.0f);
    EXPECT_EQ(piston->phase, PistonBlock::PhasePausedOut);
}

TEST(PistonBlock, PushesThePlayerDownAndReportsItOnlyOnScreen) {
    for (bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen);
        Shaft shaft(0, 0, true);
        Player* body = shaft.arena.PlaceBody(68, 30);
        ASSERT_NE(body, nullptr);
        if (!onScreen) Camera::pos = GenericRect<int>{400, 0, 160, 144};
        // Clears whatever placing the body may have noted, so that only contacts from the two
        // updates count.
        body->contactCount = 0;
        shaft.piston->Update(1.0f);
        shaft.piston->Update(1.0f);
        EXPECT_FLOAT_EQ(shaft.piston->box.h, 26);
        if (onScreen) {
            // The piston's bottom is at 16 + 26 = 42 and touching counts as overlap, so 43 is the
            // first whole y that is clear.
            EXPECT_FLOAT_EQ(body->box.y, 43) << "down in steps of 1, 2, 3 ... until clear";
            ASSERT_EQ(body->contactCount, 1);
            EXPECT_EQ(body->contacts[0], shaft.piston);
        } else {
            EXPECT_FLOAT_EQ(body->box.y, 30);
            EXPECT_EQ(body->contactCount, 0);
        }
    }
}

// Shaft cells of one colour and the head of another, read back on the screen.
class PistonDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        screen.emplace();
        piston = arena.Place(PistonBlock(32, 10, 0, 0, ""));
        ASSERT_NE(piston, nullptr);
        piston->sprite = arena.Sheet("pistao.png", 16, 16, {{kShaft, kHead}});
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
    }
    // Sets the height directly, so any length can be drawn without running the cycle.
    void Draw(float h) {
        piston->box.h = h;
        screen->Clear();
        piston->Render();
    }
    static constexpr uint32_t kShaft = testkit::Pack(200, 40, 40);
    static constexpr uint32_t kHead = testkit::Pack(40, 40, 200);
    static constexpr uint32_t kClear = testkit::Pack(0, 0, 0);
    Arena arena{testkit::ArenaPlan().Pool("PistonBlock", 2, 2)};
    PistonBlock* piston = nullptr;
    // Members are destroyed in reverse order, so the screen goes before the arena.
    std::optional<testkit::ScreenTarget> screen;
};

TEST_F(PistonDrawing, AtSixteenOnlyTheHeadAndAtFortyAPieceACellAndTheHead) {
    Draw(16);
    EXPECT_EQ(screen->Pixel(32, 10), kHead);
    EXPECT_EQ(screen->Pixel(47, 25), kHead);
    EXPECT_EQ(screen->Pixel(32, 26), kClear);
    EXPECT_EQ(screen->Pixel(32, 9), kClear);
    // The box covers rows 10 to 49. The head takes the last 16, from 34, and the 24 rows above it
    // are filled upwards from the head: a whole cell from 18 to 33, then 8 rows of another from 10
    // to 17.
    Draw(40);
    EXPECT_EQ(screen->Pixel(32, 10), kShaft) << "the lowest 8 rows of a shaft cell";
    EXPECT_EQ(screen->Pixel(40, 33), kShaft) << "one whole shaft cell below them";
    EXPECT_EQ(screen->Pixel(40, 34), kHead);
    EXPECT_EQ(screen->Pixel(40, 49), kHead);
    EXPECT_EQ(screen->Pixel(40, 50), kClear);
}

TEST_F(PistonDrawing, AnEndlessPistonDrawsOnlyThePiecesInView) {
    // At this height the shaft is some 625000 cells long, while a view of 144 rows shows about
    // ten. The second view, halfway down, checks that the pieces are placed from the camera and
    // not merely cut off after the first few.
    Draw(1.0e7f);
    EXPECT_EQ(screen->Pixel(40, 20), kShaft);
    EXPECT_EQ(screen->Pixel(40, 143), kShaft);
    Camera::pos = GenericRect<int>{0, 5000000, 160, 144};
    screen->Clear();
    piston->Render();
    EXPECT_EQ(screen->Pixel(40, 70), kShaft);
}

}  // namespace
