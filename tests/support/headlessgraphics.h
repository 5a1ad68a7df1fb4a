#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// A packed colour as the engine writes them: r + g*256 + b*65536 + a*16777216.
constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | g << 8 | b << 16 | a << 24;
}

// The four base shades and white, packed.
namespace shades {
constexpr uint32_t Darkest = 0xFF092D1B;
constexpr uint32_t Dark = 0xFF156A40;
constexpr uint32_t Light = 0xFF28CA79;
constexpr uint32_t Lightest = 0xFFA7EDCA;
constexpr uint32_t White = 0xFFFFFFFF;
}  // namespace shades

// A hidden window with SDL's software renderer, wired into the engine as the
// application's renderer; fonts and the renderer go in TearDown.
class HeadlessGraphics : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the screen mapping: scale per axis and render offset.
    void Mapping(float scale, int offsetX, int offsetY);
    void Clear(uint32_t color);
    // The renderer's current target read back as packed colours, row by row.
    std::vector<uint32_t> Read(SDL_Rect area);
    uint32_t Pixel(int x, int y);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The same with the engine archive of the built game folder mounted as "engine" (its
// font among it); every mount goes in TearDown.
class HeadlessWithEngine : public HeadlessGraphics {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A PNG of packed colours, as the content tool would write it.
std::string EncodePng(int width, int height, const std::vector<uint32_t>& pixels);

}  // namespace testkit
