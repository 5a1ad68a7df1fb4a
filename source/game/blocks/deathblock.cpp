#include "game/blocks/deathblock.h"

#include "core/app.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "objects/collision.h"
#include "objects/scansnapshot.h"

DeathBlock::DeathBlock(int x, int y, int d) {
    OBJ_REGISTER(DeathBlock);
    box = {static_cast<float>(x), static_cast<float>(y), 15, 15};
    damage = d != 0 ? d : 999;
    solid = d != 0;
    dead = false;
}

const bool* DeathBlock::Hit(const GameObject* object) const {
    for (const auto& entry : hitMap)
        if (entry.first == object) return &entry.second;
    return nullptr;
}

void DeathBlock::Update(float) {
    hitMap.clear();
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    // A hit may kill and so spawn remains: the sweep walks its own copy of the group.
    ScanSnapshot creatures(*pools, GameLevel::CreaturePool, scanBuffer);
    creatures.Detach();
    for (size_t i = 0; i < creatures.size(); ++i) {
        GameObject* other = creatures[i];
        if (other == nullptr || other == this || other->IsDead() || !Collision::Overlaps(box, other->box)) continue;
        hitMap.emplace_back(other, true);
        other->NotifyDamage(this, damage);
    }
}

// A contact is never recorded as a hit: one the sweep missed hurts at every contact.
void DeathBlock::NotifyCollision(GameObject* other) {
    if (other == nullptr) return;
    const bool* hit = Hit(other);
    if (hit == nullptr) {
        hitMap.emplace_back(other, false);
        hit = &hitMap.back().second;
    }
    if (!*hit) other->NotifyDamage(this, damage);
}

void levelcatalog::ProvideDeathBlock() {
    ProvideClass("DeathBlock",
                 [](const SpawnArgs& a) { return DeathBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.n0); });
}
