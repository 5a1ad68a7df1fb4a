/*
 * Builds the 16 by 16 solid wall box and gives the level catalogue a maker for it from a spawn's
 * position.
 */
#include "game/blocks/collisionblock.h"

#include "game/level/levelclass.h"

CollisionBlock::CollisionBlock(int x, int y) {
    OBJ_REGISTER(CollisionBlock);
    box = {static_cast<float>(x), static_cast<float>(y), 16, 16};
    solid = true;
    dead = false;
}

void levelcatalog::ProvideCollisionBlock() {
    ProvideClass("CollisionBlock",
                 [](const SpawnArgs& a) { return CollisionBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y)); });
}
