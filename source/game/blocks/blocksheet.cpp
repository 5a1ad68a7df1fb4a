#include "game/blocks/blocksheet.h"

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"

Sprite BlockSheet(const char* file, int frames, float frameTime, int repeatCount) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) return Sprite();
    chain_ptr<SDL_Texture> texture = state->assetManager.makeTexture(false, file, false);
    return texture.loaded() ? Sprite(texture, file, frames, frameTime, repeatCount, false) : Sprite();
}

void PlayRow(Sprite& sprite, int row, int frames, float frameTime) {
    sprite.SetFrameCount(frames);
    sprite.SetFrame(0, row);
    sprite.SetFrameTime(frameTime);
}
