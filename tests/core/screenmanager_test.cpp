// Mapping windows of any size onto the 160 x 144 screen: scales in eighths, the
// centring offset, the resize modes, the screen texture, shake and frame counter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/app/defaultbehavior.h"
#include "core/app/gamebase.h"
#include "core/camera.h"
#include "core/screenmanager.h"
#include "settings/configmanager.h"
#include "support/gamerig.h"

using testkit::GameRig;

namespace {

// Drives the screen manager against a real SDL window and renderer started by GameRig. The usual
// order is to build the rig, call Init, fetch the shared ScreenManager, then set its public fields
// or call it and read back scale, offset, textures or pixels. Resizes are tested at three levels:
// the scale calculation itself, the default behaviour that picks an action by mode, and the route
// from a window change through the frame loop. Shake and frame counter are stepped by passing
// frame time to Update, so no real time has to pass.
constexpr int kSdlAndScreen = StartFlag::Sdl | StartFlag::Screen;

// sx and sy are window pixels per logical pixel, and offsetX is the left margin in window pixels.
struct ScaleCase {
    int w, h;
    ScreenManager::ResizeAction action;
    float sx, sy;
    int offsetX;
};

void PrintTo(const ScaleCase& row, std::ostream* os) { *os << row.w << "x" << row.h << " action " << row.action; }

class ResizeToScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ResizeToScale, PicksEighthsThatFitAndCentres) {
    const ScaleCase& row = GetParam();
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScreenManager* screen = ScreenManager::GetInstance();
    // A value other than zero makes a write to y visible, even one that would store 0.
    screen->renderOffset.y = 7;
    screen->ResizeToScale(row.w, row.h, row.action);
    EXPECT_FLOAT_EQ(screen->scale.x, row.sx);
    EXPECT_FLOAT_EQ(screen->scale.y, row.sy);
    EXPECT_EQ(screen->renderOffset.x, row.offsetX);
    EXPECT_EQ(screen->renderOffset.y, 7) << "only x is ever computed";
}

// Scales round down to an eighth. 330 / 160 = 2.0625 gives 2, since 2.125 would need 340 pixels,
// while 700 / 160 = 4.375 is kept whole as 35 eighths. With one scale for both axes the smaller
// wins: 640 x 288 allows 4 and 2, so 2 is used, and the margin is (640 - 2 * 160) / 2 = 160. An
// odd pixel is lost in the halving, so a width of 161 still gives offset 0.
INSTANTIATE_TEST_SUITE_P(
    Windows, ResizeToScale,
    testing::Values(ScaleCase{160, 144, ScreenManager::ResizeSameScale, 1, 1, 0},
                    ScaleCase{640, 576, ScreenManager::ResizeSameScale, 4, 4, 0},
                    ScaleCase{700, 576, ScreenManager::ResizeSameScale, 4, 4, 30},
                    ScaleCase{700, 576, ScreenManager::ResizeEachAxis, 4.375f, 4, 0},
                    ScaleCase{330, 300, ScreenManager::ResizeSameScale, 2, 2, 5},
                    ScaleCase{330, 300, ScreenManager::ResizeEachAxis, 2, 2, 5},
                    ScaleCase{640, 288, ScreenManager::ResizeEachAxis, 4, 2, 0},
                    ScaleCase{640, 288, ScreenManager::ResizeSameScale, 2, 2, 160},
                    ScaleCase{161, 144, ScreenManager::ResizeSameScale, 1, 1, 0},
                    ScaleCase{1920, 1080, ScreenManager::ResizeSameScale, 7.5f, 7.5f, 360}));

TEST(ResizeToScaleSmall, WindowBelowTheLogicalScreenIsSetBackAndTheScaleKept) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->ResizeToScale(640, 576, ScreenManager::ResizeSameScale);
    // The window starts at 160 x 144, so it is really shrunk first; otherwise the size check below
    // would pass even if nothing had set the window back.
    SDL_SetWindowSize(rig.game.window, 100, 100);
    screen->ResizeToScale(100, 100, ScreenManager::ResizeSameScale);
    int w = 0, h = 0;
    SDL_GetWindowSize(rig.game.window, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 144);
    // The 4 comes from the first call, as the too small size leaves the scale alone.
    EXPECT_FLOAT_EQ(screen->scale.x, 4);
}

// The default behaviour's answer to a resize, by ConfigManager's resize mode.
class ResizeMode : public testing::Test {
protected:
    // The camera's state is static, so it is placed again for every test. The 160 x 144 view is
    // the starting point that the camera checks compare with.
    void SetUp() override {
        rig.Init();
        screen = ScreenManager::GetInstance();
        Camera::Initiate(GenericRect<float>{0, 0, 160, 144}, 64, 64);
    }
    // Stores the mode before asking, because OnResize picks its action from it. The behaviour is
    // called directly with the given size, so the window itself changes only where a test or the
    // behaviour sets it. The result tells whether the new size is accepted.
    bool Resize(int mode, int w, int h) {
        ConfigManager::GetInstance()->SetResizeMode(mode);
        return DefaultBehavior::GetInstance()->OnResize(w, h);
    }
    // Built with the fixture, so each test gets its own rig that lives until the test ends; screen
    // stays null until SetUp has run Init.
    GameRig rig{kSdlAndScreen};
    ScreenManager* screen = nullptr;
};

TEST_F(ResizeMode, ZeroAtTheLogicalSizeDoesNothing) {
    EXPECT_FALSE(Resize(0, 160, 144));
    EXPECT_FLOAT_EQ(screen->scale.x, 1);
}

TEST_F(ResizeMode, ZeroPutsTheWindowBack) {
    SDL_SetWindowSize(rig.game.window, 300, 200);
    // The false answer means the size was refused, and the window is returned to the logical size
    // instead of the picture being scaled.
    EXPECT_FALSE(Resize(0, 300, 200));
    int w = 0, h = 0;
    SDL_GetWindowSize(rig.game.window, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 144);
    EXPECT_FLOAT_EQ(screen->scale.x, 1);
}

TEST_F(ResizeMode, OneScalesBothAxesAlike) {
    EXPECT_TRUE(Resize(1, 640, 576));
    EXPECT_FLOAT_EQ(screen->scale.x, 4);
    EXPECT_FLOAT_EQ(screen->scale.y, 4);
    EXPECT_TRUE(Resize(1, 640, 288));
    // The height limits the shared scale: the smaller of 640 / 160 = 4 and 288 / 144 = 2.
    EXPECT_FLOAT_EQ(screen->scale.x, 2);
}

TEST_F(ResizeMode, TwoScalesEachAxis) {
    EXPECT_TRUE(Resize(2, 640, 288));
    EXPECT_FLOAT_EQ(screen->scale.x, 4);
    EXPECT_FLOAT_EQ(screen->scale.y, 2);
}

TEST_F(ResizeMode, ThreeResizesTheCamera) {
    EXPECT_TRUE(Resize(3, 320, 288));
    EXPECT_FLOAT_EQ(Camera::RealPos.w, 320);
    EXPECT_FLOAT_EQ(Camera::RealPos.h, 288);
    // The camera takes up the whole window size while the scale stays at 1, so a larger window
    // shows more of the world and not a larger picture.
    EXPECT_FLOAT_EQ(screen->scale.x, 1);
}

TEST_F(ResizeMode, FourSetsTheRenderersLogicalSize) {
    // Here the scaling is left to SDL, which maps a 160 x 144 logical size onto the window.
    EXPECT_TRUE(Resize(4, 640, 576));
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(rig.game.renderer, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 144);
}

TEST_F(ResizeMode, AboveFourChangesNothing) {
    EXPECT_TRUE(Resize(7, 640, 576));
    EXPECT_FLOAT_EQ(screen->scale.x, 1);
    EXPECT_FLOAT_EQ(Camera::RealPos.w, 160);
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(rig.game.renderer, &w, &h);
    // SDL reports 0 when no logical size was set, so an unknown mode has not touched the renderer,
    // although the answer is still true.
    EXPECT_EQ(w, 0);
}

// NotifyResized takes its size from the window, so the window is changed before each call. In mode
// 0 the behaviour answers false, and windowSize keeps the 640 x 576 stored by the first call.
TEST_F(ResizeMode, NotifyResizedKeepsTheSizeOnlyWhenTheBehaviourAgrees) {
    ConfigManager::GetInstance()->SetResizeMode(1);
    SDL_SetWindowSize(rig.game.window, 640, 576);
    screen->NotifyResized();
    EXPECT_EQ(screen->windowSize, GenericPoint<int>(640, 576));
    EXPECT_FLOAT_EQ(screen->scale.x, 4);
    ConfigManager::GetInstance()->SetResizeMode(0);
    SDL_SetWindowSize(rig.game.window, 300, 200);
    screen->NotifyResized();
    EXPECT_EQ(screen->windowSize, GenericPoint<int>(640, 576));
}

TEST(ResizeEvent, WindowSizeChangeReachesTheScaleThroughTheLoop) {
    // The Input flag is added because this test relies on the frame loop to pick up SDL's window
    // event; no resize method is called by hand.
    GameRig rig(kSdlAndScreen | StartFlag::Input);
    rig.behavior.onLoad = [&rig] { Game::AddState(rig.Make("A"), -1); };
    rig.Start();
    // One frame passes first, so the size change arrives while the loop is already running.
    rig.Frame();
    SDL_SetWindowSize(rig.game.window, 640, 576);
    rig.Frame();
    EXPECT_FLOAT_EQ(ScreenManager::GetInstance()->scale.x, 4);
    EXPECT_EQ(ScreenManager::GetInstance()->windowSize, GenericPoint<int>(640, 576));
}

TEST(ScreenStart, WindowStartsAtTheLogicalSize) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScreenManager* screen = ScreenManager::GetInstance();
    int w = 0, h = 0;
    SDL_GetWindowSize(rig.game.window, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 144);
    EXPECT_EQ(screen->screenSize, GenericPoint<int>(160, 144));
    EXPECT_EQ(screen->windowSize, GenericPoint<int>(160, 144));
    EXPECT_NE(SDL_GetWindowFlags(rig.game.window) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST(ScreenStart, ResizeModeZeroMakesAFixedWindow) {
    // The mode has to be set before Init, because the window is created there and its resizable
    // flag depends on the mode.
    ConfigManager::GetInstance()->SetResizeMode(0);
    GameRig rig(kSdlAndScreen);
    rig.Init();
    EXPECT_EQ(SDL_GetWindowFlags(rig.game.window) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST(ScreenTexture, MadeOnceClearedOnce) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScreenManager* screen = ScreenManager::GetInstance();
    // Starts without a screen texture: stretching is turned off and FitScreenTexture applies that.
    // The scale is then set by hand, so the first clear has nothing to remove and returns false.
    screen->stretchWholeScales = false;
    screen->FitScreenTexture();
    screen->scale = GenericPoint<float>(4, 4);
    EXPECT_FALSE(screen->ClearScreenTexture());
    EXPECT_TRUE(screen->MakeDefaultScreenAsTexture());
    EXPECT_EQ(SDL_GetRenderTarget(rig.game.renderer), screen->screenTexture);
    // While the texture is the render target, drawing happens in logical pixels, so the draw scale
    // is 1 whatever the window scale. After the clear the target is the window again and the scale
    // of 4 returns.
    EXPECT_EQ(screen->DrawScale(), GenericPoint<float>(1, 1));
    EXPECT_FALSE(screen->MakeDefaultScreenAsTexture());
    int w = 0, h = 0;
    SDL_QueryTexture(screen->screenTexture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 144);
    EXPECT_TRUE(screen->ClearScreenTexture());
    EXPECT_EQ(SDL_GetRenderTarget(rig.game.renderer), nullptr);
    EXPECT_EQ(screen->DrawScale(), GenericPoint<float>(4, 4));
    EXPECT_FALSE(screen->ClearScreenTexture());
}

// low and high are inclusive limits for both axes of the offset.
struct ShakeCase {
    float amplitude;
    float scale;
    bool texture;
    int low, high;
};

void PrintTo(const ShakeCase& row, std::ostream* os) {
    *os << "amplitude " << row.amplitude << " scale " << row.scale << (row.texture ? " texture" : "");
}

class Shake : public testing::TestWithParam<ShakeCase> {};

TEST_P(Shake, OffsetsStayInRangeAndReturnToZeroWhenDone) {
    const ShakeCase& row = GetParam();
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->scale = GenericPoint<float>(row.scale, row.scale);
    screen->stretchWholeScales = row.texture;
    screen->FitScreenTexture();
    // Checks the row's own setup: the texture must exist exactly when the row asks for it, or the
    // run would test the wrong drawing path.
    ASSERT_EQ(screen->screenTexture != nullptr, row.texture);
    std::srand(11);
    // The arguments are the amplitude for x and y, an interval of 1 and a duration of 10. Nine
    // updates of one unit must still be shaking, and the tenth ends it.
    screen->Shake(row.amplitude, row.amplitude, 1, 10);
    // Both start values lie outside every row's range, so the first offset replaces them.
    int seenLow = 1000, seenHigh = -1000;
    for (int unit = 1; unit < 10; ++unit) {
        screen->Update(1);
        ASSERT_TRUE(screen->shaking) << "unit " << unit;
        for (float v : {screen->shakeOffset.x, screen->shakeOffset.y}) {
            ASSERT_GE(v, row.low);
            ASSERT_LE(v, row.high);
            seenLow = std::min(seenLow, static_cast<int>(v));
            seenHigh = std::max(seenHigh, static_cast<int>(v));
        }
    }
    EXPECT_LT(seenLow, seenHigh) << "offsets vary";
    screen->Update(1);
    EXPECT_FALSE(screen->shaking);
    EXPECT_EQ(screen->shakeOffset, GenericPoint<float>(0, 0));
    EXPECT_EQ(screen->shakeAmplitude, GenericPoint<float>(0, 0));
}

// Amplitude 2 at scale 4 reaches 2 * 4 = 8, and the 16 possible offsets run from -7 to 8, with or
// without the texture. The small amplitude 0.2 still has two offsets, -1 and 0, so the picture
// moves at all.
INSTANTIATE_TEST_SUITE_P(Rows, Shake,
                         testing::Values(ShakeCase{2, 4, false, -7, 8}, ShakeCase{2, 4, true, -7, 8},
                                         ShakeCase{0.2f, 1, false, -1, 0}));

TEST(ShakeInterval, NewOffsetOnlyOncePerInterval) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->scale = GenericPoint<float>(4, 4);
    std::srand(1);
    // With an interval of 2, one update of 1 is too early and the second brings the first offset.
    // The large amplitude makes equal draws in a row unlikely, so an unchanged offset after the
    // third update means that nothing new was drawn.
    screen->Shake(50, 50, 2, 100);
    screen->Update(1);
    EXPECT_EQ(screen->shakeOffset, GenericPoint<float>(0, 0)) << "the first offset comes after one interval";
    screen->Update(1);
    const GenericPoint<float> first = screen->shakeOffset;
    EXPECT_NE(first, GenericPoint<float>(0, 0));
    screen->Update(1);
    EXPECT_EQ(screen->shakeOffset, first);
}

TEST(FrameCounter, ZeroUntilElevenUnitsThenEveryTen) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    ScreenManager* screen = ScreenManager::GetInstance();
    // Ten units are not yet enough, as the first count appears only once the time passes ten.
    for (int i = 0; i < 10; ++i) screen->Update(1);
    EXPECT_FLOAT_EQ(screen->fps, 0);
    screen->Update(1);
    EXPECT_FLOAT_EQ(screen->fps, 11);
    // Twenty updates of 0.5 make exactly 10 units, and the value becomes the 20 frames counted in
    // them. Halves add up without rounding error, so the last update lands on the limit.
    for (int i = 0; i < 20; ++i) screen->Update(0.5f);
    EXPECT_FLOAT_EQ(screen->fps, 20);
}

// After the bars and the present the window still holds the frame (software renderer).
Uint32 WindowPixel(SDL_Renderer* renderer, int x, int y) {
    // If the read fails the pixel stays 0, which matches neither opaque white nor opaque black, so
    // a failure cannot pass as a bar.
    Uint32 pixel = 0;
    const SDL_Rect at{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
    return pixel;
}

TEST(ScreenBars, BlackBarsCoverEverythingOutsideTheLogicalScreen) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    SDL_Renderer* renderer = rig.game.renderer;
    ScreenManager* screen = ScreenManager::GetInstance();
    SDL_SetWindowSize(rig.game.window, 640, 576);
    // No frame loop runs here, so the events of the resize are pumped by hand before anything is
    // drawn.
    SDL_PumpEvents();
    // The direct path's bars: at whole scales the stretched texture needs none.
    screen->stretchWholeScales = false;
    screen->ResizeToScale(640, 576, ScreenManager::ResizeSameScale);
    // Scale 4 would fill the 640 x 576 window and leave no room for bars. Scale 2 with offset 100
    // puts the picture at x 100 to 419 and y 0 to 287, which leaves space at the left, right and
    // bottom.
    screen->scale = GenericPoint<float>(2, 2);
    screen->renderOffset.x = 100;
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    screen->RenderPresent();
    // RGBA8888 keeps alpha in the lowest byte, so opaque black is 0x000000FF and not 0.
    const Uint32 white = 0xFFFFFFFF, black = 0x000000FF;
    EXPECT_EQ(WindowPixel(renderer, 110, 10), white) << "inside the picture";
    EXPECT_EQ(WindowPixel(renderer, 100 + 319, 287), white) << "last picture pixel";
    EXPECT_EQ(WindowPixel(renderer, 100 + 320, 10), black) << "right bar";
    EXPECT_EQ(WindowPixel(renderer, 99, 10), black) << "left bar";
    EXPECT_EQ(WindowPixel(renderer, 110, 288), black) << "bottom bar";
}

TEST(ScreenBars, NoBarsOverTheStretchedScreenTexture) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    SDL_Renderer* renderer = rig.game.renderer;
    ScreenManager* screen = ScreenManager::GetInstance();
    SDL_SetWindowSize(rig.game.window, 640, 576);
    SDL_PumpEvents();
    screen->stretchWholeScales = true;
    screen->ResizeToScale(640, 576, ScreenManager::ResizeSameScale);
    ASSERT_NE(screen->screenTexture, nullptr) << "made by the resize to a whole scale";
    // The calls keep the order of a frame: PreRender, drawing, Render, RenderPresent. The white
    // clear serves as the drawn picture and must reach the window's last pixel at 639, 575.
    screen->PreRender();
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    screen->Render();
    screen->RenderPresent();
    const Uint32 white = 0xFFFFFFFF;
    // Scale-1 bars on the window would have covered x 160 to 239 and y from 144.
    EXPECT_EQ(WindowPixel(renderer, 200, 10), white);
    EXPECT_EQ(WindowPixel(renderer, 10, 200), white);
    EXPECT_EQ(WindowPixel(renderer, 639, 575), white);
}

}  // namespace
