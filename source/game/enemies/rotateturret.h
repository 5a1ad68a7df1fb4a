#pragma once

#include "game/enemies/monster.h"

// The small wall gun: fixed to a ceiling (side 0), a right-hand wall (1), a floor (2) or
// a left-hand wall (3), it swings its barrel in 45-degree steps across the half-plane
// away from its wall, back and forth, and fires a plain shot after every step. Any
// damaging hit destroys it. `aim` is the barrel's step and the body's column, `facing`
// the way the sweep runs (0 up, 1 down); the body is never mirrored.
class RotateTurret : public Monster {
public:
    static constexpr int StateTurning = 7;
    static constexpr int StateAiming = 9;
    // Where Attack leads; never reached in play.
    static constexpr int StateAttacking = 8;
    static constexpr int kSides = 4;
    static constexpr int kAims = 5;

    // The dead pool prototype.
    RotateTurret();
    RotateTurret(float x, float y, int mobId, int side);

    void OnDie(GameObject*) override {}
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override;
    void OnMake() override;
    void OnAnimationEnd() override {}
    void OnPrepareAttackIdle() override {}
    bool OnAttack() override;
    void OnChangeDir(GenericRect<float>) override {}
    void MyBehavior(float dt, float& vx, float& vy) override;

    // A side outside 0-3 keeps the ceiling's box and fires nothing.
    bool KnownSide() const { return wallSide >= 0 && wallSide < kSides; }

    int aim = 0;
    // The wall it hangs on, kept apart from `row`, which the combo freeze overwrites;
    // `row` is set from it whenever the turret acts.
    int wallSide = 0;

private:
    GenericPoint<float> Centre() const;
};
