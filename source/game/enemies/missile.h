#pragma once

#include "game/enemies/projectile.h"

class PoolManager;

// The homing rocket: it flies straight along its launch heading, then turns towards its
// target at a fixed rate until its homing time is over, then coasts. It puffs smoke every
// 5 time units, hurts the player for 4 and explodes on the player, on a solid block
// (unless it flies through blocks, which it does only until its homing ends) or when the
// player cuts a monster's missile that has left its straight phase. Angles are radians,
// 0 right and pi/2 down; the steer is (turn rate in degrees per time unit, speed).
class Missile : public Projectile {
public:
    // The dead pool prototype.
    Missile();
    Missile(int x, int y, GameObject* owner, GameObject* target, GenericPoint<float> steer, float heading,
            float straightTime, float homingTime, bool throughBlocks);

    void Update(float dt) override;
    void Render() override;
    void NotifyCollision(GameObject*) override {}
    void NotifyCollision(GameObject*, int) override {}
    void NotifyDamage(GameObject* source, int amount) override;

    // The sheet row (0 up, then clockwise) and the smoke's place for a heading.
    struct Look {
        int row;
        GenericPoint<int> smoke;
    };
    static Look LookFor(float heading, GenericPoint<float> at);

    // The shooter; the base's owner stays null, as the cut rules read this one.
    GameObject* shooter = nullptr;
    GameObject* target = nullptr;
    // The first puff leaves at launch.
    float smokeTimer = 0;
    float homingTime = 0;
    float straightTime = 0;
    float blinkTimer = 1.0f;
    GenericPoint<float> steer{0, 0};
    float heading = 0;
    bool throughBlocks = false;

private:
    void Steer(float dt);
    void Explode(GameObject* source);
    void BlockPass(PoolManager& pools);
};
