#pragma once

#include "game/enemies/ranged.h"

// The standing shooter: always facing the player, it shoots when the player comes
// within 80 pixels, centre to centre.
class StillRanged : public Monster {
public:
    static constexpr int StateWatch = shooterrobot::StateStart;
    static constexpr int StateShoot = shooterrobot::StateShoot;
    static constexpr int StateHurt = shooterrobot::StateHurt;

    // The dead pool prototype.
    StillRanged();
    StillRanged(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override;
    void OnMake() override;
    void OnAnimationEnd() override {}
    void OnPrepareAttackIdle() override {}
    bool OnAttack() override;
    void OnChangeDir(GenericRect<float>) override {}
    void MyBehavior(float dt, float& vx, float& vy) override;
};
