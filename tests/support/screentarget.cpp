/*
 * Points the ScreenManager's renderer at a small texture, so a test can draw with game code and
 * then check pixels. The renderer must exist before construction; without one the expectation
 * fails and the destructor has nothing to undo. Scale, offsets and camera keep the values set here
 * after destruction.
 */
#include "support/screentarget.h"

#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/screenmanager.h"

namespace testkit {

ScreenTarget::ScreenTarget() {
    ScreenManager* screen = ScreenManager::GetInstance();
    renderer = screen->renderer;
    EXPECT_NE(renderer, nullptr);
    if (renderer == nullptr) return;
    previous = SDL_GetRenderTarget(renderer);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 160, 144);
    EXPECT_NE(target, nullptr) << SDL_GetError();
    SDL_SetRenderTarget(renderer, target);
    screen->scale = GenericPoint<float>(1, 1);
    screen->renderOffset = GenericPoint<int>(0, 0);
    screen->shakeOffset = GenericPoint<float>(0, 0);
    Camera::pos = GenericRect<int>{0, 0, 160, 144};
}

ScreenTarget::~ScreenTarget() {
    if (renderer == nullptr) return;
    // The target is switched first, so the renderer is not left on a destroyed texture.
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
}

void ScreenTarget::Clear() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

uint32_t ScreenTarget::Pixel(int x, int y) {
    uint32_t pixel = 0;
    const SDL_Rect area{x, y, 1, 1};
    // RGBA32 fixes the byte order, so on a little-endian machine opaque blue (bytes 0, 0, 255,
    // 255) reads as 0xFFFF0000.
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, &pixel, 4), 0) << SDL_GetError();
    return pixel;
}

std::vector<uint32_t> ScreenTarget::Pixels() {
    std::vector<uint32_t> pixels(160 * 144);
    const SDL_Rect area{0, 0, 160, 144};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), 160 * 4), 0)
        << SDL_GetError();
    return pixels;
}

}  // namespace testkit
