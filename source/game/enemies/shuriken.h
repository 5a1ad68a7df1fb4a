#pragma once

#include "game/enemies/projectile.h"

class PoolManager;

// The common enemy bullet, of two kinds chosen once from its thrower. A mole's shot is a
// 16 x 16 blade tested as a circle: it may fly out as a boomerang that turns at
// `turnBackX` and comes back, may burst on blocks, and cannot be cut. Anyone else's is a
// 5 x 5 pellet tested by its box: it flies through blocks and the player's slash cuts
// it in two. Every shot dies in an update in which the level's boss is gone or dead.
class Shuriken : public Projectile {
public:
    // The dead pool prototype.
    Shuriken();
    // A shot at (x, y) flying at `velocity`; `turnBackX` -1 flies straight. A null
    // owner makes a plain shot.
    Shuriken(float x, float y, GenericPoint<float> velocity, GameObject* owner, int turnBackX, bool breaksOnBlocks);

    void Update(float dt) override;
    void Render() override;
    void NotifyCollision(GameObject*) override {}
    void NotifyCollision(GameObject*, int) override {}
    // Only the player's slash does anything: it cuts a plain shot.
    void NotifyDamage(GameObject* source, int amount) override;
    bool IsInScreen(GenericPoint<float>&) { return true; }

    GameObject* shooter = nullptr;
    bool breaksOnBlocks = false;
    int turnBackX = -1;
    bool turned = false;
    bool plainShot = true;

private:
    // The boomerang's horizontal speed for this update, from the box before the move.
    float BoomerangSpeed();
    bool Touches(const GameObject& other) const;
    void CreaturePass(PoolManager& pools);
    void BlockPass(PoolManager& pools);
    void Burst();
};
