/*
 * Pairs a pixel buffer in memory with a static texture of the same size. Callers fill pixels, call
 * UpdateTexture to upload them, and then Render draws the result. Without a renderer the buffer
 * still exists, and uploading and drawing do nothing.
 */
#include "graphics/smarttexture.h"

#include "core/app.h"
#include "core/console.h"
#include "graphics/renderhelp.h"

SmartTexture::SmartTexture(int px, int py, int w, int h, bool owns, bool smooth) : ownsTexture(owns), x(px), y(py) {
    // A size that is not positive or no texture could have makes an empty record.
    if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) {
        OV_LOG("Refused a texture of %d x %d pixels", w, h);
        return;
    }
    height = h;
    width = w;
    SDL_Renderer* renderer = app::Renderer();
    if (renderer != nullptr) {
        // SDL reads this hint when a texture is created, so it is raised just around the call and
        // then set to "0" for later textures.
        if (smooth) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (smooth) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    // The buffer starts unset, so write every pixel before the first UpdateTexture.
    pixels = new uint32_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
}

// The buffer must come from new[], as the destructor frees it with delete[] whatever owns says;
// owns covers the texture alone.
SmartTexture::SmartTexture(SDL_Texture* made, uint32_t* buffer, int px, int py, int w, int h, bool owns)
    : ownsTexture(owns), texture(made), pixels(buffer), height(h), width(w), x(px), y(py) {}

SmartTexture::~SmartTexture() {
    delete[] pixels;
    if (ownsTexture && texture != nullptr) SDL_DestroyTexture(texture);
}

void SmartTexture::UpdateTexture() {
    if (texture != nullptr && pixels != nullptr) SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
}

void SmartTexture::Render(GenericPoint<int> position, float rotation) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr || texture == nullptr) return;
    const SDL_Rect where{RenderHelp::MapX(static_cast<float>(position.x)),
                         RenderHelp::MapY(static_cast<float>(position.y)), RenderHelp::MapW(static_cast<float>(width)),
                         RenderHelp::MapH(static_cast<float>(height))};
    RenderHelp::CopyEx(renderer, texture, nullptr, &where, rotation, nullptr, SDL_FLIP_NONE);
}
