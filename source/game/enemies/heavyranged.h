#pragma once

#include "game/enemies/monster.h"

// The big gunner: it stands, turns to the player and every 25 time units aims up, aims
// and fires three shots straight ahead. While it aims up with the player within 44 it is
// open to the finisher, the only way it loses hit points; its death writes "wall1".
class HeavyRanged : public Monster {
public:
    static constexpr int StateStand = 100;
    static constexpr int StateFire = 101;
    static constexpr int StateHurt = 5;

    // The dead pool prototype.
    HeavyRanged();
    HeavyRanged(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    // The aim-up is over: the aiming row, then the shots.
    void Attack() override;
    void OnMake() override;
    void OnAnimationEnd() override {}
    // Opens the finisher's window.
    void OnPrepareAttackIdle() override;
    bool OnAttack() override { return true; }
    void OnChangeDir(GenericRect<float>) override {}
    void MyBehavior(float dt, float& vx, float& vy) override;

    // Time until the hurt sound may play again.
    float hitSoundCooldown = 0;

private:
    void OpenWindow();
    void FireStep();
    void Fire();
};
