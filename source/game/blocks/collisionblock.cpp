#include "game/blocks/collisionblock.h"

#include "game/level/levelclass.h"

CollisionBlock::CollisionBlock(int x, int y) {
    OBJ_REGISTER(CollisionBlock);
    box = {static_cast<float>(x), static_cast<float>(y), 16, 16};
    solid = true;
    dead = false;
}

namespace {
GameObject* SpawnAt(const levelcatalog::SpawnArgs& a) {
    return SpawnInCurrentState(CollisionBlock(static_cast<int>(a.x), static_cast<int>(a.y)));
}
}  // namespace

void levelcatalog::ProvideCollisionBlock() { levelcatalog::Provide("CollisionBlock", PoolOf<CollisionBlock>, SpawnAt); }
