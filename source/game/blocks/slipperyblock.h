#pragma once

#include "objects/gameobject.h"

// An ice block (cell text "slippery", "ice"): a belt that never carries. The sliding is
// the player's own rule while it stands on one.
class SlipperyBlock : public GameObject {
public:
    SlipperyBlock() { OBJ_REGISTER(SlipperyBlock); }
    SlipperyBlock(int x, int y);

    void Update(float dt) override { displacement = {speed.x * dt, 0}; }
    void Render() override {}
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject*) override {}
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}

    GenericPoint<float> displacement{0, 0};
    bool dead = true;
    GenericPoint<float> speed{0, 0};
};
