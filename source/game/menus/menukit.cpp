/*
 * Gives a menu its look in the palette that GameLevel holds: a replacer is built first, then
 * sprites and the font sheet are made through it, and the clear colour is read from GameLevel at
 * draw time.
 */
#include "game/menus/menukit.h"

#include <SDL.h>

#include "core/app.h"
#include "core/app/genericstate.h"
#include "game/level/gamelevel.h"
#include "graphics/customfont.h"
#include "graphics/renderhelp.h"
#include "settings/configmanager.h"
#include "sound/sound.h"

namespace menukit {

ColorReplacer PaletteReplacer(bool remake) {
    ColorReplacer replacer;
    replacer.AddReplacer(RenderHelp::FormatRGBA(255, 255, 255, 255), RenderHelp::FormatRGBA(0, 0, 0, 0));
    GameLevel::LoadReplacer(GameLevel::LastPallete, replacer, remake);
    return replacer;
}

Sprite MakeSprite(GenericState& state, const std::string& path, ColorReplacer& replacer) {
    return state.assetManager.make<Sprite>(path, replacer);
}

std::unique_ptr<CustomFont> MakeFont(GenericState& state, ColorReplacer& replacer) {
    // The sheet goes through the caller's replacer, so the glyphs take the same palette as the
    // menu's pictures.
    Sprite sheet = MakeSprite(state, "tolvanu:letras.png", replacer);
    auto font = std::make_unique<CustomFont>("tolvanu:letras.kratt");
    font->SetSprite(sheet);
    return font;
}

void PlaySound(const char* file) { Sound::PlayOnce(file, false, 128, GenericPoint3<float>(0, 0, 0), 0); }

void ClearScreen() {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return;
    SDL_SetRenderDrawColor(renderer, GameLevel::lateralR, GameLevel::lateralG, GameLevel::lateralB, 255);
    SDL_RenderClear(renderer);
}

GenericPoint<int> ScreenSize() { return ConfigManager::GetInstance()->GetScreenSize(); }

int CentredX(CustomFont& font, const std::string& text) {
    // With a logical width of 160, a text 45 wide starts at 80 - 22.5 = 57.5, cut to 57.
    return static_cast<int>(static_cast<float>(ScreenSize().x / 2) - 0.5f * font.GetSizes(text).x);
}

}  // namespace menukit
