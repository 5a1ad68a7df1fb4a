#pragma once

#include "objects/gameobject.h"

// A conveyor belt (cell text "beltright", "beltleft"): solid, and each update it publishes
// how far a rider standing on it is carried this frame. Riders move themselves.
class ConveyourBelt : public GameObject {
public:
    ConveyourBelt() { OBJ_REGISTER(ConveyourBelt); }
    // (n + 1) cells wide, carrying right or left at 5 pixels per time unit.
    ConveyourBelt(int x, int y, int n, bool right);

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
