#pragma once

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "graphics/sprite.h"

// A sheet from the current state's cache, not smoothed; an empty sprite when it
// cannot be had, so that a missing picture only loses the drawing.
inline Sprite StateSheet(const char* name, int frames = 1) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) return Sprite();
    chain_ptr<SDL_Texture> texture = state->assetManager.makeTexture(false, name, false);
    return texture.loaded() ? Sprite(texture, name, frames, 1.0f, 1, false) : Sprite();
}
