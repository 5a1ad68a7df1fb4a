#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/geometry.h"

// A buffer of 32-bit pixels with a texture of the same size: compute pixels in
// memory, upload them in one call.
class SmartTexture {
public:
    // No renderer makes textures wider or higher than this.
    static constexpr int kLargestSide = 8192;

    // A size that is not positive or over kLargestSide gives an empty record (no pixels,
    // no texture, size 0) and a log line.
    SmartTexture(int x, int y, int w, int h, bool ownsTexture, bool smooth);
    // Adopts a texture made elsewhere (the pattern makers).
    SmartTexture(SDL_Texture* texture, uint32_t* pixels, int x, int y, int w, int h, bool ownsTexture);
    SmartTexture(const SmartTexture&) = delete;
    SmartTexture& operator=(const SmartTexture&) = delete;
    ~SmartTexture();

    void UpdateTexture();
    void Render(GenericPoint<int> position, float angle);

    bool ownsTexture = false;
    SDL_Texture* texture = nullptr;
    uint32_t* pixels = nullptr;
    int height = 0;
    int width = 0;
    int x = 0;
    int y = 0;
};
