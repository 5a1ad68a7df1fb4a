#pragma once

#include <memory>
#include <string>

#include "core/geometry.h"
#include "graphics/colorreplacer.h"
#include "graphics/sprite.h"

class CustomFont;
class GenericState;

// What the front-end menus share: their palette, pictures, font, sounds and clear.
namespace menukit {

// White becomes transparent, then the palette named by GameLevel::LastPallete is
// added; with remake every texture of the current state is made again through it.
ColorReplacer PaletteReplacer(bool remake);
// A one-frame sprite of the image through the state's own cache; empty when the
// image does not load, so a menu works blind.
Sprite MakeSprite(GenericState& state, const std::string& path, ColorReplacer& replacer);
// The bitmap font "tolvanu:letras.kratt" with its glyph sheet made through the cache.
std::unique_ptr<CustomFont> MakeFont(GenericState& state, ColorReplacer& replacer);
// Once, at full volume, at the origin, in the effects class, from the current
// state's cache.
void PlaySound(const char* file);
// The whole frame in the palette's clear colour.
void ClearScreen();
// The logical screen, 160 x 144.
GenericPoint<int> ScreenSize();
// The x that centres the text on the logical screen, cut toward zero.
int CentredX(CustomFont& font, const std::string& text);

}  // namespace menukit
