/*
 * Builds an enemy's sprite through the current game state's asset manager, and gives an empty one
 * without a state or a loaded texture.
 */
#include "game/enemies/enemysheet.h"

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"

Sprite EnemySheet(const char* file, int frames, float frameTime, int repeatCount, bool smooth) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) return Sprite();
    chain_ptr<SDL_Texture> texture = state->assetManager.makeTexture(false, file, smooth);
    return texture.loaded() ? Sprite(texture, file, frames, frameTime, repeatCount, smooth) : Sprite();
}
