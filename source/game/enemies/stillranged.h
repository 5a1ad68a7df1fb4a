#pragma once

#include "game/enemies/monster.h"

// The standing shooter: always facing the player, it shoots when the player comes
// within 80 pixels, centre to centre.
class StillRanged : public Monster {
public:
    static constexpr int StateWatch = 7;
    static constexpr int StateShoot = 8;
    static constexpr int StateHurt = 5;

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
