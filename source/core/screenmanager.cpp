/*
 * Opens the SDL window and renderer and turns window sizes into the scale and offset that drawing
 * maps through. StartScreen must come before StartRenderer, which gives up without a window. A
 * frame runs through PreRender, which picks the target and clears it, then the drawing, then
 * Render, which stretches the screen texture if there is one, and last RenderPresent. Whether
 * screenTexture is null decides the path: DrawScale and DrawOrigin test it, so callers of the Map
 * methods need not know which one is in use.
 */
#include "core/screenmanager.h"

#include <cmath>
#include <cstdlib>

#include "core/app.h"
#include "core/behavior.h"
#include "core/console.h"
#include "core/orvik.h"
#include "core/saturate.h"
#include "settings/configmanager.h"

namespace {
orvik::outstream out;

// Rounds to the nearest eighth, halves away from zero, as the scale steps are.
float RoundToEighths(double ratio) {
    const float quotient = static_cast<float>(ratio);
    // Eight steps per unit: 400 / 144 is 2.778, times 8 is 22.2, which rounds to 22 and gives
    // 2.75.
    return static_cast<float>(std::round(8.0 * static_cast<double>(quotient)) / 8.0);
}
}  // namespace

ScreenManager* ScreenManager::GetInstance() {
    static ScreenManager instance;
    return &instance;
}

ScreenManager::ScreenManager() = default;

// TerminateScreen tests each pointer, so after an explicit earlier call there is nothing left to
// release here.
ScreenManager::~ScreenManager() { TerminateScreen(); }

void ScreenManager::LogDisplayMismatch() {
    out << "[ScreenManager::StartScreen] Display size suported is " << displaySize.x << "x" << displaySize.y << ".\n";
    out << "[ScreenManager::StartScreen] Impossible to create" << windowSize.x << "x" << windowSize.y
        << " dummy display.\n";
}

// Keeps two sizes apart: screenSize stays the configured logical size, while windowSize may be
// replaced by firstWindowSize. A display that is too small is only logged and the window is still
// tried; a failed creation returns null and leaves window null, which StartRenderer checks.
SDL_Window* ScreenManager::StartScreen(std::string title) {
    ConfigManager* config = ConfigManager::GetInstance();
    // A failed query leaves displaySize as it was; a zero on either axis skips the comparison
    // below.
    if (SDL_GetCurrentDisplayMode(0, &displayMode) == 0) displaySize = GenericPoint<int>(displayMode.w, displayMode.h);
    windowSize = config->GetScreenSize();
    screenSize = windowSize;
    if (firstWindowSize.x > 0 && firstWindowSize.y > 0) windowSize = firstWindowSize;
    if (displaySize.x != 0 && displaySize.y != 0 && (displaySize.y < windowSize.y || displaySize.x < windowSize.x))
        LogDisplayMismatch();
    Uint32 flags = 0;
    if (config->GetResizeMode() != 0) flags |= SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowSize.x, windowSize.y,
                              flags);
    if (window == nullptr) {
        LogDisplayMismatch();
        return nullptr;
    }
    return window;
}

SDL_Renderer* ScreenManager::StartRenderer() {
    if (window == nullptr) return nullptr;
    // Index -1 lets SDL choose the first driver that supports both flags. Target support is needed
    // because the screen texture is drawn into.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) return nullptr;
    // Zeroed first, so a failed query leaves a null name, logged as empty, and limits of 0.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    LogPlain("Driver: %s", info.name != nullptr ? info.name : "");
    LogPlain("Max view: %d x %d", info.max_texture_width, info.max_texture_height);
    // A reported 0 means the renderer sets no limit; readers treat it so.
    maxView = GenericPoint<int>(info.max_texture_width, info.max_texture_height);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FitScreenTexture();
    // A window made larger than the logical screen is mapped as if it had been resized.
    if (windowSize.x != screenSize.x || windowSize.y != screenSize.y) NotifyResized();
    return renderer;
}

// Releases in the order texture, renderer, window, as each depends on the next. Every pointer is
// nulled after its release, so a second call skips it.
void ScreenManager::TerminateScreen() {
    // The next window is made at the size its behaviour asks for again.
    firstWindowSize = GenericPoint<int>(0, 0);
    if (renderer != nullptr) {
        if (screenTexture != nullptr) {
            SDL_DestroyTexture(screenTexture);
            screenTexture = nullptr;
        }
        out << "[Terminating renderer]...";
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        out << "[Done]\n";
    }
    if (window != nullptr) {
        out << "[Terminating window]...";
        SDL_DestroyWindow(window);
        window = nullptr;
        out << "[Done]\n";
    }
}

void ScreenManager::NotyifyScreenClosed() {
    out << "[Forcing window terminate]\n";
    // Only the pointer is dropped, so a later TerminateScreen skips SDL_DestroyWindow but still
    // releases the texture and the renderer.
    window = nullptr;
}

bool ScreenManager::MakeDefaultScreenAsTexture() {
    // An existing texture is kept at the size it was made with, so a change of logical size must
    // go through ClearScreenTexture first.
    if (screenTexture != nullptr || renderer == nullptr) return false;
    screenTexture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenSize.x, screenSize.y);
    if (screenTexture == nullptr) return false;
    SDL_SetRenderTarget(renderer, screenTexture);
    return true;
}

bool ScreenManager::ClearScreenTexture() {
    if (screenTexture == nullptr) return false;
    SDL_DestroyTexture(screenTexture);
    screenTexture = nullptr;
    // A null target means the window, so drawing goes straight there from now on.
    if (renderer != nullptr) SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

void ScreenManager::FitScreenTexture() {
    // Resize modes 3 and 4 widen the camera or hand the scaling to SDL: the logical
    // size no longer holds the picture.
    const int mode = ConfigManager::GetInstance()->GetResizeMode();
    // 3 by 4 counts as whole; 2.5 does not, nor does anything below 1.
    const bool whole = scale.x >= 1 && scale.y >= 1 && std::floor(scale.x) == scale.x && std::floor(scale.y) == scale.y;
    if (stretchWholeScales && whole && mode >= 0 && mode <= 2)
        MakeDefaultScreenAsTexture();
    else
        ClearScreenTexture();
}

void ScreenManager::PreRender() {
    if (renderer == nullptr) return;
    // Render leaves the window as the target, so the texture has to be selected again for each
    // frame.
    if (screenTexture != nullptr) SDL_SetRenderTarget(renderer, screenTexture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
}

void ScreenManager::Render() {
    // Without a screen texture the frame is already on the window, and clearing here would wipe
    // it.
    if (renderer == nullptr || screenTexture == nullptr) return;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // The shake moves the stretched picture by the window pixels it moves direct drawing.
    const SDL_Rect where{static_cast<int>(static_cast<float>(renderOffset.x) + shakeOffset.x),
                         static_cast<int>(static_cast<float>(renderOffset.y) + shakeOffset.y),
                         static_cast<int>(static_cast<float>(screenSize.x) * scale.x),
                         static_cast<int>(static_cast<float>(screenSize.y) * scale.y)};
    // The null source takes the whole texture. At scale 3 with a horizontal offset of 20 and a
    // shake of -2, a 160-pixel-wide picture lands at x 18 and is 480 wide.
    SDL_RenderCopy(renderer, screenTexture, nullptr, &where);
}

// An opaque black bar in logical pixels, through the screen mapping.
void ScreenManager::FillBar(int x, int y, int w, int h) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    const SDL_Rect rect{MapX(static_cast<float>(x)), MapY(static_cast<float>(y)), MapW(static_cast<float>(w)),
                        MapH(static_cast<float>(h))};
    SDL_RenderFillRect(renderer, &rect);
}

void ScreenManager::RenderPresent() {
    if (renderer == nullptr) return;
    // The screen texture already clips the picture; bars drawn over the stretched
    // copy at scale 1 would cover part of it.
    if (screenTexture == nullptr) {
        const GenericPoint<int> logical = ConfigManager::GetInstance()->GetScreenSize();
        const float W = static_cast<float>(logical.x);
        const float H = static_cast<float>(logical.y);
        // The bars hide what was drawn past the logical edges. For 160 x 144 the right one starts
        // at x 160 and is 80 wide and 224 high, the left one starts at -80, and the bottom one
        // starts at (-80, 144) and is 320 wide and 72 high. They pass through the same mapping as
        // the picture, so they scale and shake with it.
        FillBar(static_cast<int>(W), 0, static_cast<int>(W * 0.5f), static_cast<int>(H + W * 0.5f));
        FillBar(static_cast<int>(-W * 0.5f), 0, static_cast<int>(W * 0.5f), static_cast<int>(H + W * 0.5f));
        FillBar(static_cast<int>(-W * 0.5f), static_cast<int>(H), static_cast<int>(2 * W), static_cast<int>(H * 0.5f));
    }
    SDL_RenderPresent(renderer);
}

void ScreenManager::NotifyResized() {
    if (window == nullptr) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The behaviour decides what a new size means; windowSize follows only when it accepts.
    if (app::Behavior()->OnResize(w, h)) windowSize = GenericPoint<int>(w, h);
}

void ScreenManager::SetWindowSize(int w, int h) {
    if (window != nullptr) SDL_SetWindowSize(window, w, h);
    // RenderPresent and ResizeToScale read the logical size from the config, so it has to change
    // together with screenSize.
    ConfigManager::GetInstance()->SetScreenSize(w, h);
    screenSize = GenericPoint<int>(w, h);
    scale = GenericPoint<float>(1, 1);
    // A texture of the old logical size would crop the new one.
    ClearScreenTexture();
    FitScreenTexture();
}

// Changes the window alone; the logical size, scale and offset stay, unlike in SetWindowSize.
void ScreenManager::Resize(int w, int h) {
    if (window != nullptr) SDL_SetWindowSize(window, w, h);
}

void ScreenManager::CentreWindow() {
    if (window != nullptr) SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Fits the picture into a w x h window. With a 160 x 144 screen and a 500 x 400 window the ratios
// give 3.125 and 2.75; ResizeSameScale takes the smaller for both axes, so the picture is 440 x
// 396 and starts at x 30.
void ScreenManager::ResizeToScale(int w, int h, ResizeAction action) {
    const GenericPoint<int> logical = ConfigManager::GetInstance()->GetScreenSize();
    if (static_cast<float>(logical.x) * minimumScale.x > static_cast<float>(w) ||
        static_cast<float>(logical.y) * minimumScale.y > static_cast<float>(h)) {
        // A window below the minimum is enlarged instead, and the scale and offset keep their old
        // values. With a minimum of 1 a width of 150 becomes 160.
        Resize(static_cast<int>(static_cast<float>(logical.x) * minimumScale.x),
               static_cast<int>(static_cast<float>(logical.y) * minimumScale.y));
        return;
    }
    // The divisions below need a screen size above zero.
    if (screenSize.x <= 0 || screenSize.y <= 0) screenSize = logical;
    float sx = RoundToEighths(static_cast<double>(w) / screenSize.x);
    float sy = RoundToEighths(static_cast<double>(h) / screenSize.y);
    if (sx < 1) sx = 1;
    if (sy < 1) sy = 1;
    if (action == ResizeSameScale) sx = sy = (sx < sy ? sx : sy);
    // Rounding to the nearest step can go up and overshoot the window: 630 / 160 is 3.9375, which
    // rounds to 4 and needs 640 pixels. One step down, 3.875 needs 620 and fits. Both axes step
    // down together, even when only one is too large.
    while ((static_cast<float>(screenSize.x) * sx > static_cast<float>(w) ||
            static_cast<float>(screenSize.y) * sy > static_cast<float>(h)) &&
           (sx > 0.125f || sy > 0.125f)) {
        sx = RoundToEighths(sx - 0.125);
        sy = RoundToEighths(sy - 0.125);
    }
    scale = GenericPoint<float>(sx, sy);
    if (w == screenSize.x)
        renderOffset.x = 0;
    else
        renderOffset.x = static_cast<int>(static_cast<float>(w / 2) - sx * static_cast<float>(screenSize.x / 2));
    FitScreenTexture();
}

void ScreenManager::SetScreenName(std::string title) {
    if (window != nullptr) SDL_SetWindowTitle(window, title.c_str());
}

// In window pixels on both paths: the stretched copy moves as direct drawing would.
float ScreenManager::ShakeAxis(float amplitude, float axisScale) {
    // The result runs from base downwards: amplitude 2 at scale 4 gives base 8 and range 16, so
    // offsets from 8 to -7.
    const int base = static_cast<int>(axisScale * amplitude);
    const float range = 2 * amplitude * axisScale;
    const int r = std::rand();
    // A range below 1 would be cut to 0, and a remainder by 0 is undefined, so small ranges use 2.
    if (range < 2) return static_cast<float>(base - r % 2);
    return static_cast<float>(base - r % static_cast<int>(range));
}

void ScreenManager::Update(float dt) {
    if (shaking) {
        shakeTime -= dt;
        if (shakeTime <= 0) {
            shaking = false;
            // DrawOrigin and Render keep adding the offset whether or not a shake runs, so it must
            // return to 0 or the picture would stay displaced.
            shakeOffset = GenericPoint<float>(0, 0);
            shakeAmplitude = GenericPoint<float>(0, 0);
        } else {
            shakeStep -= dt;
            if (shakeStep <= 0) {
                // Between steps the last offset is held; an interval of 0 picks a new one at each
                // update.
                shakeStep = shakeInterval;
                shakeOffset.x = ShakeAxis(shakeAmplitude.x, scale.x);
                shakeOffset.y = ShakeAxis(shakeAmplitude.y, scale.y);
            }
        }
    }
    fpsFrames += 1;
    fpsTimer -= dt;
    if (fpsTimer <= 0) {
        // The frames counted over 10 units of dt, which is a rate per second when dt counts in
        // units of 100 ms, as Timer does.
        fps = static_cast<float>(fpsFrames);
        fpsFrames = 0;
        fpsTimer = 10;
    }
}

void ScreenManager::SetRenderTarget(SDL_Texture* texture, bool screen) {
    if (renderer == nullptr) return;
    // When screen is set the texture argument is ignored; without a screen texture that selects
    // null, the window.
    SDL_SetRenderTarget(renderer, screen ? screenTexture : texture);
}

// Replaces a shake that is still running. The first new offset comes one interval later, since
// shakeStep starts full.
void ScreenManager::Shake(float ax, float ay, float interval, float duration) {
    shaking = true;
    shakeAmplitude = GenericPoint<float>(ax, ay);
    shakeInterval = interval;
    shakeStep = interval;
    shakeTime = duration;
}

GenericPoint<float> ScreenManager::DrawScale() const {
    if (screenTexture != nullptr) return GenericPoint<float>(1, 1);
    return scale;
}

GenericPoint<float> ScreenManager::DrawOrigin() const {
    if (screenTexture != nullptr) return GenericPoint<float>(0, 0);
    return GenericPoint<float>(static_cast<float>(renderOffset.x) + shakeOffset.x,
                               static_cast<float>(renderOffset.y) + shakeOffset.y);
}

int ScreenManager::MapX(float x) const {
    // At scale 2.75 and origin 30, x 10 gives 57.5 and so pixel 57; with the screen texture in use
    // it stays 10.
    return orvik::ToPixels(static_cast<double>(DrawOrigin().x) + static_cast<double>(x) * DrawScale().x);
}

int ScreenManager::MapY(float y) const {
    return orvik::ToPixels(static_cast<double>(DrawOrigin().y) + static_cast<double>(y) * DrawScale().y);
}

// A length leaves out the origin and is truncated by itself: 5 at scale 2.75 is 13.75 and becomes
// 13.
int ScreenManager::MapW(float w) const { return orvik::ToPixels(w * DrawScale().x); }
int ScreenManager::MapH(float h) const { return orvik::ToPixels(h * DrawScale().y); }
