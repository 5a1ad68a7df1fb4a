// The wolf's wait at its cell, its wake, the drop and the health fill.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "game/bosses/wolfang.h"
#include "game/bosses/wolfarena.h"
#include "game/level/gamelevel.h"

namespace {

using testkit::LevelSim;
using wolftest::DogInArena;
using wolftest::StartWolf;

struct WakeCase {
    const char* name;
    float dx;  // from the wolf's corner to the dog's
    float dy;
    bool wakes;
};

class WolfWake : public ::testing::TestWithParam<WakeCase> {};

// The boss updates before the dog, so the dog's box is where the test put it.
TEST_P(WolfWake, WakesOnlyForADogWithinReachAndNotTooFarBelow) {
    const WakeCase& c = GetParam();
    LevelSim w{wolftest::kLevelFile};
    Wolfang* wolf = StartWolf(w);
    ASSERT_NE(wolf, nullptr);
    const float y = wolf->box.y;
    w.Body()->box.x = wolf->box.x + c.dx;
    w.Body()->box.y = wolf->box.y + c.dy;
    w.Frame({}, 0.1f);
    EXPECT_EQ(wolf->status, c.wakes ? Boss::StatusIntro : Boss::StatusWaiting);
    EXPECT_EQ(wolf->actionState, c.wakes ? Wolfang::kDropping : Wolfang::kWaiting);
    if (!c.wakes) {
        EXPECT_EQ(wolf->box.y, y) << "it hangs still";
        return;
    }
    EXPECT_TRUE(w.Body()->inputLocked);
    EXPECT_EQ(Camera::focusRect, &Camera::MyFollowPos);
    EXPECT_FLOAT_EQ(Camera::speed, 4.0f);
    const GenericRect<float> pinned{wolftest::kCellX + 48, wolftest::kCellY + 64, 16, 16};
    EXPECT_EQ(Camera::MyFollowPos.x, pinned.x);
    EXPECT_EQ(Camera::MyFollowPos.y, pinned.y);
    EXPECT_EQ(Camera::MyFollowPos.w, pinned.w);
    EXPECT_EQ(Camera::MyFollowPos.h, pinned.h);
}

INSTANTIATE_TEST_SUITE_P(Edges, WolfWake,
                         ::testing::Values(WakeCase{"ReachLevel", 196, 0, true},
                                           WakeCase{"PastReach", 196.5f, 0, false},
                                           WakeCase{"ReachLeft", -196, 0, true},
                                           WakeCase{"LowestBelow", 0, 111, true},
                                           WakeCase{"TooFarBelow", 0, 112, false},
                                           WakeCase{"HighAbove", 0, -196, true},
                                           WakeCase{"AboveOutOfReach", 0, -196.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WolfArrival, DropsToTheFloorAndFixesTheArenaEnds) {
    LevelSim w{wolftest::kLevelFile};
    Wolfang* wolf = StartWolf(w);
    DogInArena(w);
    ASSERT_TRUE(w.RunUntil([&] { return wolf->actionState == Wolfang::kFilling; }, 0.1f, 30));
    EXPECT_LE(wolf->box.y + wolf->box.h, wolftest::kFloorY);
    EXPECT_GT(wolf->box.y + wolf->box.h, wolftest::kFloorY - 2);
    EXPECT_EQ(wolf->box.x, wolftest::kCellX);
    EXPECT_EQ(wolf->arenaEnds[0].x, wolf->box.x);
    EXPECT_EQ(wolf->arenaEnds[0].y, wolf->box.y);
    EXPECT_EQ(wolf->arenaEnds[1].x, wolf->box.x + 96);
    EXPECT_EQ(wolf->arenaEnds[1].y, wolf->box.y);
    EXPECT_FALSE(GameLevel::CanFollowBackOnCombo);
    EXPECT_FALSE(w.Body()->cameraControl);
    EXPECT_EQ(wolf->anim.row, 3);
}

// The fill's timer runs from the wake, so after this long a drop the first point comes
// right after landing, then one every 1.4, each with its sound; the dog moves again with the 20th.
TEST(WolfArrival, FillsTheBarInNineteenStepsAndFreesTheDogAtTwenty) {
    for (float dt : {0.1f, 0.05f}) {
        SCOPED_TRACE(dt);
        LevelSim w{wolftest::kLevelFile};
        Wolfang* wolf = StartWolf(w);
        DogInArena(w);
        ASSERT_TRUE(w.RunUntil([&] { return wolf->status == Boss::StatusIntro; }, dt, 5));
        w.record.Clear();
        const float woke = w.time;
        std::vector<float> steps;
        float landed = -1;
        int hp = wolf->hp;
        while (wolf->status != Boss::StatusFight && w.time - woke < 60) {
            w.Frame({}, dt);
            if (landed < 0 && wolf->actionState != Wolfang::kDropping) landed = w.time - woke;
            if (wolf->hp != hp) {
                steps.push_back(w.time - woke);
                EXPECT_EQ(wolf->hp, hp + 1);
                EXPECT_EQ(w.Body()->inputLocked, wolf->hp < 20) << "at hp " << wolf->hp;
                hp = wolf->hp;
            }
        }
        ASSERT_EQ(steps.size(), 19u);
        EXPECT_EQ(wolf->hp, 20);
        EXPECT_EQ(w.record.Played("tolvanu:bosshp.wav"), 19);
        // The drop ends its frame: the first point comes in the next.
        EXPECT_GT(landed, 1.4f);
        EXPECT_NEAR(steps[0] - landed, dt, 1e-4f);
        // A frame's remainder is dropped at each reload: a step may come one frame late.
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GE(steps[i] - steps[i - 1], 1.4f - 1e-3f) << "step " << i;
            EXPECT_LE(steps[i] - steps[i - 1], 1.4f + dt + 1e-3f) << "step " << i;
        }
        EXPECT_FALSE(w.Body()->inputLocked);
        EXPECT_EQ(wolf->actionState, Wolfang::kFighting);
        EXPECT_EQ(wolf->attackState, 0);
    }
}

}  // namespace
