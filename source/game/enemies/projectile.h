#pragma once

#include "graphics/sprite.h"
#include "objects/gameobject.h"

// The base of every shot, bomb and beam: the point it was made at, how far it may
// travel, whether leaving the camera's update area ends it, and whose it is. Moving,
// drawing and hitting are each class's own. Projectiles are values: a pool slot takes a
// member-wise copy of a prototype, the sprite sharing its texture.
class Projectile : public GameObject {
public:
    // The dead pool prototype.
    Projectile();
    // A live 8 x 8 shot at (x, y) that may fly 180 pixels while on screen.
    Projectile(int x, int y);

    bool IsDead() override;
    void Kill() override { dead = true; }
    bool Is(int type) override;
    // Shots fly on wherever the camera is.
    bool canForceUpdate() override { return true; }
    using GameObject::NotifyCollision;
    virtual void NotifyCollision(GameObject*, int) {}

    // Never a shot's own side: not its owner, nor anything of the owner's class.
    bool CanDamage(GameObject* target);

    GameObject* owner = nullptr;
    bool screenBound = true;
    Sprite sprite;
    GenericPoint<float> direction{0, 0};
    GenericPoint<float> spawnPoint{0, 0};
    // A second vector for the classes' own use; the base never reads it.
    GenericPoint<float> extraPoint{0, 0};
    bool dead = true;
    float range = 180;
    int frame = 0;
    int row = 0;
};
