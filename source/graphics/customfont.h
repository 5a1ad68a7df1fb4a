#pragma once

#include <map>
#include <string>

#include "core/geometry.h"
#include "graphics/sprite.h"

// One glyph of a bitmap font, in the order its descriptor gives the numbers.
struct Letter {
    int sheetX = 0;
    int sheetY = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    int lineAdvance = 0;
    int offsetX = 0;
    int offsetY = 0;
    bool newline = false;
    bool present = false;
};

// A font drawn glyph by glyph from one sheet; which cell each character uses comes
// from a ".kratt" descriptor. The sheet is loaded by the owner and handed over.
class CustomFont {
public:
    explicit CustomFont(std::string path);
    CustomFont(const CustomFont&) = default;
    CustomFont& operator=(const CustomFont&) = default;
    ~CustomFont() = default;

    void SetSprite(Sprite newSheet) { sheet = newSheet; }
    // Draws with the top-left pen position at the logical point; returns the size covered.
    GenericPoint<float> Render(std::string text, int x, int y, int a);
    GenericPoint<float> GetSizes(std::string text);
    GenericPoint<float> Renderl(std::string text, GenericPoint<int> position, int a) {
        return Render(text, position.x, position.y, a);
    }
    GenericPoint<float> RenderCentered(std::string text, GenericPoint<int> position, int a);

    // Reads a descriptor's text into the glyph table; the path only names it in log lines.
    void Parse(std::string descriptor, const std::string& path);

    Sprite sheet;
    bool loaded = false;
    int alpha = 255;
    std::map<unsigned char, Letter> letters;

private:
    GenericPoint<float> Walk(const std::string& text, int x, int y, bool draw);
};
