#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace testkit {

// The game's 160 x 144 screen as a render target at scale 1, with the camera at the
// origin, so what an object draws is read back at its own coordinates. The renderer's
// earlier target comes back when this goes.
class ScreenTarget {
public:
    ScreenTarget();
    ~ScreenTarget();
    ScreenTarget(const ScreenTarget&) = delete;
    ScreenTarget& operator=(const ScreenTarget&) = delete;

    void Clear();
    uint32_t Pixel(int x, int y);
    // The whole screen, row by row.
    std::vector<uint32_t> Pixels();

    SDL_Renderer* renderer = nullptr;

private:
    SDL_Texture* previous = nullptr;
    SDL_Texture* target = nullptr;
};

}  // namespace testkit
