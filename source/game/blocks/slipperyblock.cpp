/*
 * Builds a live, solid 16 by 16 block at a pixel position and registers its class for spawning by
 * name.
 */
#include "game/blocks/slipperyblock.h"

#include "game/level/levelclass.h"

SlipperyBlock::SlipperyBlock(int x, int y) {
    OBJ_REGISTER(SlipperyBlock);
    box = {static_cast<float>(x), static_cast<float>(y), 16, 16};
    solid = true;
    dead = false;
}

void levelcatalog::ProvideSlipperyBlock() {
    ProvideClass("SlipperyBlock",
                 [](const SpawnArgs& a) { return SlipperyBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y)); });
}
