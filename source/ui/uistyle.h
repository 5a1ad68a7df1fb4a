#pragma once

#include <SDL.h>

#include <string>

// The look a UI node copies when it is made: the font and colours of the texts
// widgets make, and the window background.
struct UIStyle {
    int fontSize = 15;
    SDL_Color foreColor{0, 0, 0, 0};
    SDL_Color backColor{100, 120, 100, 255};
    int textStyle = 0;  // a TextStyle: 0 solid, 1 shaded, 2 blended
    std::string font = "data/ui-font.ttf";

    // The default every node starts from.
    static UIStyle BaseStyle;
};
