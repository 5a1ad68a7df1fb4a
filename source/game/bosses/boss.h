#pragma once

#include "objects/gameobject.h"

// The base of the five bosses: what the level, the HUD and the player read of a boss.
class Boss : public GameObject {
public:
    static constexpr int StatusNone = -1;
    static constexpr int StatusWaiting = 0;
    static constexpr int StatusIntro = 1;
    static constexpr int StatusFight = 3;

    Boss() = default;

    bool IsDead() override { return hp <= 0; }
    void Kill() override { hp = 0; }
    bool Is(int type) override;
    virtual void NotifyCollision(GameObject*, int) {}

    int contactDamage = 2;
    int status = StatusNone;
    int hp = 0;
    int facing = 0;
    bool comboable = false;

    // The running level's boss, or null; the level's pool owns it.
    static Boss* instance;
};
