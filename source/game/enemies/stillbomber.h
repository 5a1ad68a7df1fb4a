#pragma once

#include "game/enemies/monster.h"

// The standing bomber: when the player comes within 146 pixels it turns to the player,
// winds up, holds the lit bomb and lobs it. A hit while it winds up or holds makes it
// drop the bomb at its feet; a bomb's blast kills it in a big explosion, no remains.
class StillBomber : public Monster {
public:
    static constexpr int StateWatching = 7;
    static constexpr int StateHolding = 999;
    static constexpr int StateThrowing = 10;
    static constexpr int StateHurt = 5;
    // What a bomb's blast deals.
    static constexpr int kBlast = 5;

    // The dead pool prototype.
    StillBomber();
    StillBomber(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    // It never turns on its own.
    void OnChangeDir(GenericRect<float>) override {}
    void MyBehavior(float dt, float& vx, float& vy) override;

    // Cleared by a blast: the death is then an explosion.
    bool leavesRemains = true;
    // A hit during the wind-up or the hold: the next behaviour step drops the bomb.
    bool dropPending = false;

private:
    void Watch(float& vx);
    void Hold();
    void ThrowBomb(GenericPoint<float> velocity);
};
