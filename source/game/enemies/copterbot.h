#pragma once

#include "core/geometry.h"
#include "game/enemies/monster.h"

// The flying robot: it hovers at its height, sweeps about 65 pixels to each side of its
// spawn x, and when the player stands in its narrow sight cone (diagonally down ahead,
// within 80) throws one shot down at 45 degrees and rests 15 time units. One hit kills it.
class CopterBot : public Monster {
public:
    static constexpr int StatePatrol = 7;
    static constexpr int StateThrow = 9;
    static constexpr int StateRest = 10;

    // The dead pool prototype.
    CopterBot();
    CopterBot(float x, float y, int mobId);

    void Render() override;
    bool canForceUpdate() override { return false; }
    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override {}
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    bool OnAttack() override { return true; }
    void OnChangeDir(GenericRect<float>) override {}
    void MyBehavior(float dt, float& vx, float& vy) override;

    // Whether the player's box lies in the sight cone, by the copter's facing.
    bool Sees(const GenericRect<float>& player) const;
    // The cone test alone: the box's nearest point within the radius and the angles.
    static bool InCone(const Cone& cone, const GenericRect<float>& box);

    int propellerFrame = 0;
    float propellerTimer = 1.0f;
    GenericPoint<float> spawnPoint{0, 0};

private:
    void Patrol(float& vx);
    void Throw();
};
