#pragma once

#include "game/enemies/projectile.h"

class PoolManager;

// The heavy gun's bullet: a 16 x 10 shot that flies straight, hurts the player for 4 in
// its turret's name and bursts on the player or on any block, solid or not. The
// player's slash does not stop it.
class BulletBig : public Projectile {
public:
    // The dead pool prototype.
    BulletBig();
    // The box sits 3 pixels below the point the turret names.
    BulletBig(int x, int y, GenericPoint<float> velocity, GameObject* owner);

    void Update(float dt) override;
    void Render() override;
    void NotifyCollision(GameObject*) override {}
    void NotifyCollision(GameObject*, int) override {}
    // Bursts, unless the source is the player or another object while the turret is
    // no monster.
    void NotifyDamage(GameObject* source, int amount) override;

    // The turret that fired it; the base's owner stays null, as the player's cut rule
    // reads that one.
    GameObject* shooter = nullptr;
    GenericPoint<float> velocity{0, 0};

private:
    void BlockPass(PoolManager& pools);
};
