#include "graphics/text.h"

Text::Text(std::string font, int fontSize, TextStyle textStyle, std::string value, SDL_Color colour,
           int px, int py)
    : fontPath(font), text(value), color(colour), size(fontSize), style(textStyle),
      x(static_cast<float>(px)), y(static_cast<float>(py)) {}

Text::Text(std::string value, int fontSize, SDL_Color colour)
    : Text("engine:default.ttf", fontSize, TextStyle::Solid, value, colour, 0, 0) {}
