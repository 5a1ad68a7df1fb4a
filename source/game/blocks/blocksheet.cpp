/*
 * Starts a sprite's animation at column 0 of one row.
 */
#include "game/blocks/blocksheet.h"

void PlayRow(Sprite& sprite, int row, int frames, float frameTime) {
    sprite.SetFrameCount(frames);
    sprite.SetFrame(0, row);
    sprite.SetFrameTime(frameTime);
}
