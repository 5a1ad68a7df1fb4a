#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "core/chainptr.h"
#include "support/headlessgraphics.h"
#include "support/levelbuilder.h"

namespace shades = testkit::shades;
using testkit::LevelBuilder;

using testkit::Pack;

// What see-through pixels show when a texture is read back.
constexpr uint32_t kGround = Pack(1, 2, 3);

// The four shades and white in a row, the rest of a 16 x 16 image dark: what a palette
// does to each shows in the first five pixels.
inline std::vector<uint32_t> ShadeRow() {
    std::vector<uint32_t> pixels(16 * 16, shades::Darkest);
    const uint32_t row[5] = {shades::Darkest, shades::Dark, shades::Light, shades::Lightest, shades::White};
    for (int i = 0; i < 5; ++i) pixels[static_cast<size_t>(i)] = row[i];
    return pixels;
}

// The five pixels of ShadeRow after a palette; null keeps the shades (white still goes).
inline std::vector<uint32_t> ShadeRowIn(const LevelBuilder::Palette* palette) {
    std::vector<uint32_t> row;
    for (int i = 0; i < 4; ++i) {
        if (palette == nullptr) {
            const uint32_t base[4] = {shades::Darkest, shades::Dark, shades::Light, shades::Lightest};
            row.push_back(base[i]);
            continue;
        }
        const content::Colour& c = (*palette)[static_cast<size_t>(i)];
        row.push_back(
            Pack(static_cast<uint32_t>(c.red), static_cast<uint32_t>(c.green), static_cast<uint32_t>(c.blue)));
    }
    row.push_back(kGround);
    return row;
}

// Levels are built with a real (hidden, software) renderer: their images and the map's
// layer textures are real textures.
class LevelTest : public testkit::HeadlessGraphics {
protected:
    // The first `width` pixels of the texture's top row as drawn over the ground.
    std::vector<uint32_t> TopRow(const chain_ptr<SDL_Texture>& texture, int width = 5) {
        Clear(kGround);
        if (!texture.loaded()) return {};
        SDL_Rect area{0, 0, width, 1};
        SDL_RenderCopy(renderer, texture.get(), &area, &area);
        return Read(area);
    }
};
