// Frames, animation and drawing of a Sprite.
#include <algorithm>

#include "core/app.h"
#include "core/camera.h"
#include "core/saturate.h"
#include "core/screenmanager.h"
#include "graphics/renderhelp.h"
#include "graphics/sprite.h"

// Cells are capped at the texture size under the current scale, so set the scale first; later
// scale changes recompute nothing here. At scale 1, a texture 256 wide with w = 64 gives 4 frames.
// A zero cell width skips the division and keeps the old count.
void Sprite::SetGrid(int w, int h) {
    const int scaledWidth = orvik::ToPixels(static_cast<float>(textureWidth) * scaleX);
    const int scaledHeight = orvik::ToPixels(static_cast<float>(textureHeight) * scaleY);
    frameSize.x = std::min(w, scaledWidth);
    frameSize.y = std::min(h, scaledHeight);
    if (frameSize.x != 0) {
        repeatsDone = 0;
        frameCount = scaledWidth / frameSize.x;
    }
}

// A row of -1 keeps the current row, and a column at or past frameCount falls back to 0. With 32
// by 48 cells, column 2, row 1 gives a clip at 64, 48.
void Sprite::SetFrame(int column, int row) {
    if (row != -1) frame.y = row;
    frame.x = column < frameCount ? column : 0;
    clip = SDL_Rect{frame.x * frameSize.x, frame.y * frameSize.y, frameSize.x, frameSize.y};
}

void Sprite::Update(float dt) {
    frameClock += dt;
    if (frameClock < frameTime) return;
    // Time beyond the frame time is dropped: one call advances at most one frame.
    frameClock = 0;
    frame.x += 1;
    // Wrapping counts one finished pass but does not stop the animation; callers ask
    // IsAnimationOver.
    if (frame.x >= frameCount) {
        repeatsDone += 1;
        frame.x = 0;
    }
    clip = SDL_Rect{frame.x * frameSize.x, frame.y * frameSize.y, frameSize.x, frameSize.y};
}

void Sprite::ResetAnimation(bool resetRow) {
    repeatsDone = 0;
    frame.x = 0;
    frameClock = 0;
    if (resetRow) frame.y = 0;
}

void Sprite::Draw(const SDL_Rect& destination, double angle) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    const SDL_Point centre{centerX, centerY};
    // The pivot is passed only after SetCenter; null, unlike a point at 0, 0, leaves the choice to
    // CopyEx.
    RenderHelp::CopyEx(renderer, texture.get(), &clip, &destination, angle, hasCenter ? &centre : nullptr, flip);
}

void Sprite::Render(int x, int y, double angle) {
    // Shifts the corner so the scaled image stays centred on the unscaled cell: x = 10, width 100
    // and scale 0.5 give 10 + 50 - 25 = 35. The point overload skips this.
    if (centerScaling && !hasCenter) {
        const float w = static_cast<float>(clip.w);
        const float h = static_cast<float>(clip.h);
        x = orvik::ToPixels(static_cast<float>(x) + w / 2 - w * scaleX / 2);
        y = orvik::ToPixels(static_cast<float>(y) + h / 2 - h * scaleY / 2);
    }
    Render(GenericPoint<int>(x, y), angle);
}

void Sprite::Render(GenericPoint<int> position, double angle) {
    if (!texture.loaded()) return;
    const GenericPoint<float> s = ScreenManager::GetInstance()->DrawScale();
    const SDL_Rect destination{RenderHelp::MapX(static_cast<float>(position.x)),
                               RenderHelp::MapY(static_cast<float>(position.y)),
                               orvik::ToPixels(static_cast<double>(clip.w) * s.x * scaleX),
                               orvik::ToPixels(static_cast<double>(clip.h) * s.y * scaleY)};
    Draw(destination, angle);
}

// Subtracting the camera position turns world coordinates into logical screen ones; the int
// overload then still applies centre scaling.
void Sprite::Renderxy(int x, int y, double angle) { Render(x - Camera::pos.x, y - Camera::pos.y, angle); }

void Sprite::RawRender(int x, int y, double angle) {
    if (!texture.loaded()) return;
    const SDL_Rect destination{x, y, orvik::ToPixels(static_cast<float>(clip.w) * scaleX),
                               orvik::ToPixels(static_cast<float>(clip.h) * scaleY)};
    Draw(destination, angle);
}

void Sprite::SetAlpha(Uint8 a) {
    alpha = a;
    if (SDL_Texture* t = texture.get()) SDL_SetTextureAlphaMod(t, a);
}

void Sprite::ReBlend(Uint8 r, Uint8 g, Uint8 b) {
    tint[0] = r;
    tint[1] = g;
    tint[2] = b;
    if (SDL_Texture* t = texture.get()) SDL_SetTextureColorMod(t, r, g, b);
}

void Sprite::SetCenter(GenericPoint<float> c) {
    centerX = orvik::ToPixels(c.x);
    centerY = orvik::ToPixels(c.y);
    hasCenter = true;
}
