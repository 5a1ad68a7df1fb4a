#pragma once

#include "game/enemies/monster.h"

class GenericPlayer;

// The creature that stays where it is placed: when the player comes within 200 pixels
// it opens, and through a long active phase pulls the player towards itself (the
// swallowing kind) or pushes the player away (the spitting kind) along a narrow cone in
// front of it; then it closes and rests. It never hurts by touch and throws nothing.
class Succinator : public Monster {
public:
    static constexpr int StateRest = 7;
    static constexpr int StateOpened = 8;
    static constexpr int StateOpening = 9;
    static constexpr int StateClosing = 10;
    static constexpr int StateClosed = 999;
    // How many ends of the active row the phase lasts.
    static constexpr int kActiveCycles = 20;

    // The dead pool prototype.
    Succinator();
    Succinator(float x, float y, int facing, bool spits, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;

    // The push the cone gives the player's box this step: signed pixels per time unit,
    // 0 when the box is out of the cone.
    float ConePush(const GenericRect<float>& player) const;

    float cycleCount = 0;
    bool spits = false;

private:
    void Rest();
    void Push(GenericPlayer& player);
};
