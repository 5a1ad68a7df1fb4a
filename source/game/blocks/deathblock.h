#pragma once

#include <utility>
#include <vector>

#include "objects/gameobject.h"

// An invisible zone (cell kind 8) that damages every creature overlapping it, once a
// frame by its sweep; contacts reported outside the sweep hit as well.
class DeathBlock : public GameObject {
public:
    DeathBlock() { OBJ_REGISTER(DeathBlock); }
    // A damage of 0 stands for 999 and leaves the zone open to walk into.
    DeathBlock(int x, int y, int d);

    void Update(float) override;
    void Render() override {}
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject* other) override;
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}

    // Whether the sweep of this frame hit the object; absent when neither hit nor touched.
    const bool* Hit(const GameObject* object) const;

    int damage = 0;
    // Whom the sweep hit this frame (true) or who touched it since (false). A vector kept
    // between frames, so that a sweep every frame allocates nothing once it has room.
    std::vector<std::pair<GameObject*, bool>> hitMap;
    bool dead = true;

private:
    std::vector<GameObject*> scanBuffer;
};
