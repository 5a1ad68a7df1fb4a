#pragma once

#include "game/enemies/monster.h"

// The flame robot: it patrols without jumping, turning at ledges, and with the player
// close in front charges for 5.4 time units and then breathes a flame of three loops
// (10 time units) that hurts for 5 in every frame it touches.
class PyroBot : public Monster {
public:
    // The dead pool prototype.
    PyroBot();
    PyroBot(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    // Each end of a charge frame counts; the sixth starts the flame.
    void Attack() override;
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override;
    bool OnAttack() override { return false; }
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;

    // The flame's hit test alone, without the loop's conditions.
    void DealDamage();

    // Charge steps and flame loops since the charge began.
    float flameCounter = 0;
    float lookTimer = 0;

private:
    // On the ground; false when it turned round and the call ends.
    bool Patrol(float& vx);
};
