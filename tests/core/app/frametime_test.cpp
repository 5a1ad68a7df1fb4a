// Frame time in units of 100 ms, its cap, and the sleep that paces frames.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/gamebase.h"
#include "settings/configmanager.h"
#include "support/gamerig.h"

using testkit::GameRig;
using testkit::ScriptedState;

namespace {

constexpr int kSdlAndScreen = StartFlag::Sdl | StartFlag::Screen;

// A step of the test clock and the frame time expected from it: milliseconds divided by 100, at
// most 1.2.
struct FrameTimeCase {
    Uint32 frameMs;
    float dt;
};

void PrintTo(const FrameTimeCase& row, std::ostream* os) { *os << row.frameMs << " ms"; }

class FrameTime : public testing::TestWithParam<FrameTimeCase> {};

TEST_P(FrameTime, StateReceivesTheCappedFrameTime) {
    GameRig rig(kSdlAndScreen);
    ScriptedState* a = nullptr;
    rig.behavior.onLoad = [&] {
        a = rig.Make("A");
        Game::AddState(a, -1);
    };
    // A long start: the first frame after init is the Begin frame, so no update sees it.
    rig.now = 10000;
    rig.Start();
    // This frame only begins the state, and the 10000 ms already on the clock must not leak into
    // the next one.
    rig.Frame();
    EXPECT_TRUE(a->dts.empty());
    rig.now += GetParam().frameMs;
    rig.Frame();
    ASSERT_EQ(a->dts.size(), 1u);
    EXPECT_FLOAT_EQ(a->dts[0], GetParam().dt);
}

// 119 ms gives 1.19, just under the cap, and 120 ms meets it exactly; 500 ms would be 5.0 and is
// cut to 1.2.
INSTANTIATE_TEST_SUITE_P(Frames, FrameTime,
                         testing::Values(FrameTimeCase{50, 0.5f}, FrameTimeCase{500, 1.2f},
                                         FrameTimeCase{120, 1.2f}, FrameTimeCase{119, 1.19f},
                                         FrameTimeCase{10, 0.1f}, FrameTimeCase{0, 0.0f},
                                         FrameTimeCase{100000, 1.2f}));

// The setting acts as a ceiling here: 50 ms would give 0.5, and the state receives 0.25.
TEST(FrameTimeLimit, StateUpdateIsClampedToMinimumDT) {
    GameRig rig(kSdlAndScreen);
    ScriptedState* a = nullptr;
    rig.behavior.onLoad = [&] {
        a = rig.Make("A");
        Game::AddState(a, -1);
    };
    rig.Start();
    const float saved = ConfigManager::MinimumDT;
    ConfigManager::MinimumDT = 0.25f;
    rig.Frame();
    rig.now += 50;
    rig.Frame();
    // The setting is static and outlives this test, so it is put back before the assertion that
    // could return early.
    ConfigManager::MinimumDT = saved;
    ASSERT_EQ(a->dts.size(), 1u);
    EXPECT_FLOAT_EQ(a->dts[0], 0.25f);
}

// The default is about 33.3, far above the 1.2 cap, so it cuts nothing.
TEST(FrameTimeLimit, DefaultMinimumDTPassesEveryCappedFrameTime) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    EXPECT_NEAR(ConfigManager::MinimumDT, 1000.0f / 30.0f, 1e-3);
}

struct PacingCase {
    int maxFps;
    Uint32 workMs;
    std::vector<Uint32> waits;
};

void PrintTo(const PacingCase& row, std::ostream* os) {
    *os << "MaxFps " << row.maxFps << ", work " << row.workMs << " ms";
}

class FramePacing : public testing::TestWithParam<PacingCase> {};

TEST_P(FramePacing, SleepsTheRestOfTheFrame) {
    const PacingCase& row = GetParam();
    GameRig rig(kSdlAndScreen);
    ConfigManager::MaxFps = row.maxFps;
    rig.behavior.onLoad = [&] {
        ScriptedState* a = rig.Make("A");
        // The frame's own work: the clock moves while the state updates.
        a->onUpdate = [&rig, &row](ScriptedState&, int) { rig.now += row.workMs; };
        Game::AddState(a, -1);
    };
    rig.Start();
    rig.Frame();
    EXPECT_TRUE(rig.waits.empty()) << "the Begin frame does not wait";
    // These 20 ms pass between frames and do not shorten the wait, which counts only the work done
    // inside the frame.
    rig.now += 20;
    rig.Frame();
    EXPECT_EQ(rig.waits, row.waits);
}

// The budget is 1000 / MaxFps in whole milliseconds: 200 gives 5, so 3 ms of work leaves 2, while
// 5 or 7 leaves no wait at all. 300 gives 3 and 60 gives 16, so 10 ms of work there leaves 6.
INSTANTIATE_TEST_SUITE_P(Frames, FramePacing,
                         testing::Values(PacingCase{200, 3, {2}}, PacingCase{200, 5, {}},
                                         PacingCase{200, 7, {}}, PacingCase{200, 0, {5}},
                                         PacingCase{200, 4, {1}}, PacingCase{300, 0, {3}},
                                         PacingCase{300, 1, {2}}, PacingCase{60, 10, {6}}));

}  // namespace
