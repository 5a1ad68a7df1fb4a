#pragma once

#include "objects/gameobject.h"

// An invisible, static, solid wall box of the map (cell kind 1) or of an arena.
class CollisionBlock : public GameObject {
public:
    CollisionBlock() { OBJ_REGISTER(CollisionBlock); }
    CollisionBlock(int x, int y);

    void Update(float) override {}
    void Render() override {}
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject*) override {}
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}

    bool dead = true;
};
