#pragma once

#include "game/enemies/monster.h"

// The heavy gun on the ground, facing one way for good (0 right, 1 left). When the
// player comes within 96 pixels it charges, fires one big bullet straight ahead with a
// muzzle flash, recoils and rests 12 time units. Six slashes break it in two.
class Turret : public Monster {
public:
    static constexpr int StateWatching = 7;
    static constexpr int StateRecoiling = 8;
    static constexpr int StateCharging = 9;

    // The dead pool prototype.
    Turret();
    Turret(float x, float y, int facing, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    // Fires: the bullet, the flash, then the recoil.
    void Attack() override;
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    bool OnAttack() override { return true; }
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;
};
