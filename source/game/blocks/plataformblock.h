#pragma once

#include "objects/gameobject.h"

// An invisible one-way platform (cell kind 4): its solidity follows the player's position.
// Variants up to 4 are passable from below, 5 and more from above; variant 0 also lets the
// player drop through while down is held.
class PlataformBlock : public GameObject {
public:
    PlataformBlock() { OBJ_REGISTER(PlataformBlock); }
    PlataformBlock(int x, int y, int variant);

    void Update(float) override;
    void Render() override {}
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject*) override {}
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}

    bool dead = true;
    int variant = 0;
};
