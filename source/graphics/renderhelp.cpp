#include "graphics/renderhelp.h"

#include <cstdlib>

#include "core/app.h"
#include "core/debughelper.h"
#include "core/screenmanager.h"
#include "graphics/smarttexture.h"

namespace {
void SetColor(SDL_Renderer* renderer, int r, int g, int b, int a) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                           static_cast<Uint8>(a));
}

// Channels are shifted and added with 32-bit wrap-around, never masked.
unsigned int Pack(int low, int second, int third, int high) {
    return static_cast<unsigned int>(low) + (static_cast<unsigned int>(second) << 8) +
           (static_cast<unsigned int>(third) << 16) + (static_cast<unsigned int>(high) << 24);
}
}  // namespace

int RenderHelp::MapX(float x) { return ScreenManager::GetInstance()->MapX(x); }
int RenderHelp::MapY(float y) { return ScreenManager::GetInstance()->MapY(y); }
int RenderHelp::MapW(float w) { return ScreenManager::GetInstance()->MapW(w); }
int RenderHelp::MapH(float h) { return ScreenManager::GetInstance()->MapH(h); }

void RenderHelp::DrawSquareColorA(int x, int y, int w, int h, int r, int g, int b, int a, bool outline) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    SetColor(renderer, r, g, b, a);
    const SDL_Rect rect{MapX(static_cast<float>(x)), MapY(static_cast<float>(y)), MapW(static_cast<float>(w)),
                        MapH(static_cast<float>(h))};
    if (outline)
        SDL_RenderDrawRect(renderer, &rect);
    else
        SDL_RenderFillRect(renderer, &rect);
}

void RenderHelp::DrawSquareColorANS(int x, int y, int w, int h, int r, int g, int b, int a) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    SetColor(renderer, r, g, b, a);
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(renderer, &rect);
}

void RenderHelp::DrawSquareColorUnscaled(int x, int y, int w, int h, int r, int g, int b, int a) {
    DrawSquareColorANS(x, y, w, h, r, g, b, a);
}

int RenderHelp::DrawLineColorA(int x1, int y1, int x2, int y2, int r, int g, int b, int a) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return -1;
    SetColor(renderer, r, g, b, a);
    return SDL_RenderDrawLine(renderer, MapX(static_cast<float>(x1)), MapY(static_cast<float>(y1)),
                              MapX(static_cast<float>(x2)), MapY(static_cast<float>(y2)));
}

bool RenderHelp::RendedTexture(GenericPoint<float> position, GenericPoint<float> size, SDL_Texture* texture,
                               GenericRect<int> clip, float angle, SDL_RendererFlip flip, GenericPoint<float> centre) {
    SDL_Renderer* renderer = app::Renderer();
    if (texture == nullptr || renderer == nullptr) return false;
    SDL_Rect source{clip.x, clip.y, clip.w, clip.h};
    if (clip.x == -1 || clip.y == -1) {
        // The marker means "the whole size from the corner".
        source = SDL_Rect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    }
    SDL_Point pivot{static_cast<int>(centre.x), static_cast<int>(centre.y)};
    if (pivot.x == -1 || pivot.y == -1)
        pivot = SDL_Point{static_cast<int>(size.x * 0.5f), static_cast<int>(size.y * 0.5f)};
    const SDL_Rect destination{MapX(position.x), MapY(position.y), MapW(size.x), MapH(size.y)};
    return CopyEx(renderer, texture, &source, &destination, angle, &pivot, flip) == 0;
}

int RenderHelp::CopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                       const SDL_Rect* destination, double angle, const SDL_Point* centre, SDL_RendererFlip flip) {
    if (angle == 0 && flip == SDL_FLIP_NONE) return SDL_RenderCopy(renderer, texture, source, destination);
    return SDL_RenderCopyEx(renderer, texture, source, destination, angle, centre, flip);
}

unsigned int RenderHelp::FormatRGBA(int a1, int a2, int a3, int a4) { return Pack(a1, a2, a3, a4); }
unsigned int RenderHelp::FormatRGBA2(int a1, int a2, int a3, int a4) { return Pack(a4, a3, a2, a1); }
unsigned int RenderHelp::FormatARGB(int a1, int a2, int a3, int a4) { return Pack(a1, a2, a4, a3); }

namespace {
SDL_Texture* MakePatternTexture(int w, int h) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

size_t PixelCount(int w, int h) {
    // A negative size is a caller's error: make it an empty texture, not a huge one.
    if (w <= 0 || h <= 0) return 0;
    return static_cast<size_t>(w) * static_cast<size_t>(h);
}
}  // namespace

SmartTexture* RenderHelp::GeneratePatternTexture(int x, int y, int w, int h) {
    SDL_Texture* texture = MakePatternTexture(w, h);
    const size_t count = PixelCount(w, h);
    uint32_t* pixels = new uint32_t[count > 0 ? count : 1];
    DebugHelper::AssertAlloc(pixels, __FILE__,
                             "static SmartTexture* RenderHelp::GeneratePatternTexture(int, int, int, int)", 88, "");
    for (size_t i = 0; i < count; ++i) {
        const uint32_t alpha = static_cast<uint32_t>(std::rand() % 255);
        const uint32_t red = static_cast<uint32_t>(std::rand() % 255);
        const uint32_t green = static_cast<uint32_t>(std::rand() % 255);
        const uint32_t blue = static_cast<uint32_t>(std::rand() % 255);
        pixels[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
    if (texture != nullptr && count > 0) SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
    return new SmartTexture(texture, pixels, x, y, w, h, false);
}

SmartTexture* RenderHelp::GeneratePatternTexture(int x, int y, int w, int h,
                                                 std::function<unsigned int(unsigned int, int, int)> generator) {
    SDL_Texture* texture = MakePatternTexture(w, h);
    const size_t count = PixelCount(w, h);
    // Cleared, so the generator's first argument is defined.
    uint32_t* pixels = new uint32_t[count > 0 ? count : 1]();
    for (int row = 0; count > 0 && row < h; ++row)
        for (int column = 0; column < w; ++column) {
            uint32_t& pixel = pixels[static_cast<size_t>(row) * static_cast<size_t>(w) + column];
            pixel = generator(pixel, column, row);
        }
    if (texture != nullptr && count > 0) SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
    return new SmartTexture(texture, pixels, x, y, w, h, false);
}
