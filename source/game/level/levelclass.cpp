/*
 * Makes a sprite from a texture of the current state's asset manager, testing the state before
 * using it and the texture before wrapping it.
 */
#include "game/level/levelclass.h"

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"

Sprite StateSheet(const char* name, int frames, float frameTime, int repeatCount, bool smooth) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) return Sprite();
    chain_ptr<SDL_Texture> texture = state->assetManager.makeTexture(false, name, smooth);
    return texture.loaded() ? Sprite(texture, name, frames, frameTime, repeatCount, smooth) : Sprite();
}
