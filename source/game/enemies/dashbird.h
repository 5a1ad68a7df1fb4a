#pragma once

#include "game/enemies/monster.h"

// The dash bird: it waits until the camera's update area reaches it, then flies left at
// 8 through everything. One hit kills it; a dog that rams it with the dash kills it and
// takes 3 in return.
class DashBird : public Monster {
public:
    // The dead pool prototype.
    DashBird();
    DashBird(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void OnMake() override;
    void MyBehavior(float dt, float& vx, float& vy) override;
};
