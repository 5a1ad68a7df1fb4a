// The bosses' sheet animation: its step, restart and drawn cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses/sheetanimation.h"
#include "graphics/assetmanager.h"
#include "graphics/sprite.h"
#include "support/headlessgraphics.h"

namespace {

// Restart comes last because it loads the clock from frameTime: a row with frameTime 0.7 starts
// with its clock at 0.7.
SheetAnimation Row(int frames, float frameTime, bool looping) {
    SheetAnimation anim;
    anim.frameCount = frames;
    anim.frameTime = frameTime;
    anim.looping = looping;
    anim.Restart();
    return anim;
}

// Each step's frame, ended and frameChanged after it, for one row and one dt.
struct StepCase {
    const char* name;
    int frames;
    float frameTime;
    bool looping;
    float dt;
    // The length of this list also sets how many steps the case runs.
    std::vector<int> frameAfter;
    std::vector<int> endedAt;    // steps (from 1) that report ended
    // A last cell that is held still counts: in halfStepsOnce steps 8 and 10 are listed though the
    // frame stays 3.
    std::vector<int> changedAt;  // steps that report frameChanged
    int loopsDone;
};

class SheetSteps : public ::testing::TestWithParam<StepCase> {};

// The flags are read after each step because the next one may clear them: at half steps,
// frameChanged is set after step 2 and unset after step 3.
TEST_P(SheetSteps, AdvanceAFrameAtMostPerStep) {
    const StepCase& c = GetParam();
    SheetAnimation anim = Row(c.frames, c.frameTime, c.looping);
    std::vector<int> frames, ended, changed;
    for (size_t i = 1; i <= c.frameAfter.size(); ++i) {
        anim.Step(c.dt);
        frames.push_back(anim.frame);
        if (anim.ended) ended.push_back(static_cast<int>(i));
        if (anim.frameChanged) changed.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(frames, c.frameAfter);
    EXPECT_EQ(ended, c.endedAt);
    EXPECT_EQ(changed, c.changedAt);
    EXPECT_EQ(anim.loopsDone, c.loopsDone);
}

// With a frame time of 1 and a dt of 0.5, every second step turns the frame, so four frames wrap
// to 0 at step 8, which reports ended and counts one loop. Without looping the frame stays 3,
// ended comes again at step 10 and no loop is counted. A dt of 2.5 still moves one frame, not two.
// A row of no frames stays at 0 and ends on each step.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetSteps,
    ::testing::Values(
        StepCase{"halfStepsLooping", 4, 1, true, 0.5f, {0, 1, 1, 2, 2, 3, 3, 0, 0, 1}, {8}, {2, 4, 6, 8, 10}, 1},
        StepCase{"halfStepsOnce", 4, 1, false, 0.5f, {0, 1, 1, 2, 2, 3, 3, 3, 3, 3}, {8, 10}, {2, 4, 6, 8, 10}, 0},
        StepCase{"dtAboveFrameTime", 4, 1, true, 2.5f, {1, 2, 3, 0, 1}, {4}, {1, 2, 3, 4, 5}, 1},
        StepCase{"noFrames", 0, 1, true, 1, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}, 3},
        StepCase{"noFramesOnce", 0, 1, false, 1, {0, 0}, {1, 2}, {1, 2}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The step of 5 far exceeds the 0.1 left on the clock, so an unpaused record would advance. Flags
// already raised stay raised through the pause.
TEST(SheetSteps, APausedRecordChangesNothing) {
    SheetAnimation anim = Row(4, 1, true);
    anim.frame = 2;
    anim.ended = true;
    anim.frameChanged = true;
    anim.clock = 0.1f;
    anim.paused = true;
    anim.Step(5);
    EXPECT_EQ(anim.frame, 2);
    EXPECT_TRUE(anim.ended);
    EXPECT_TRUE(anim.frameChanged);
    EXPECT_FLOAT_EQ(anim.clock, 0.1f);
}

// Five steps of 1 against 0.7 take the three frames through 1, 2, 0, 1, 2, so the frame,
// frameChanged and the loop count all have something to reset.
TEST(SheetSteps, RestartGoesBackToTheFirstCell) {
    SheetAnimation anim = Row(3, 0.7f, true);
    for (int i = 0; i < 5; ++i) anim.Step(1);
    anim.clock = 0.2f;
    anim.Restart();
    EXPECT_EQ(anim.frame, 0);
    EXPECT_FLOAT_EQ(anim.clock, 0.7f);
    EXPECT_FALSE(anim.ended);
    EXPECT_FALSE(anim.frameChanged);
    EXPECT_EQ(anim.loopsDone, 0);
}

class SheetCell : public testkit::HeadlessGraphics {};

// The clip's corner is the frame times the width and the row times the height: 2 * 10 = 20 and 3 *
// 12 = 36. A sprite without a texture keeps its clip width of 0.
TEST_F(SheetCell, ClipsASheetWithATextureOnly) {
    SheetAnimation anim = Row(4, 1, true);
    anim.frame = 2;
    anim.row = 3;
    anim.frameWidth = 10;
    anim.frameHeight = 12;
    Sprite empty;
    anim.ClipCell(empty);
    EXPECT_EQ(empty.GetClip().w, 0);
    AssetMannager cache;
    // The stream reads these bytes in place, so the string must outlive it.
    const std::string png = testkit::EncodePng(40, 48, std::vector<uint32_t>(40 * 48, testkit::shades::Dark));
    // The stream stays the caller's.
    SDL_RWops* stream = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    chain_ptr<SDL_Texture> texture = cache.makeTexture(false, stream, "sheet.png", false);
    SDL_RWclose(stream);
    ASSERT_TRUE(texture.loaded());
    Sprite sheet(texture, "sheet.png", 1, 1, 1, false);
    anim.ClipCell(sheet);
    const SDL_Rect clip = sheet.GetClip();
    EXPECT_EQ(clip.x, 20);
    EXPECT_EQ(clip.y, 36);
    EXPECT_EQ(clip.w, 10);
    EXPECT_EQ(clip.h, 12);
}

}  // namespace
