#pragma once

#include "game/enemies/monster.h"

// The small blob: it walks to and fro, turns toward a player it sees and, with the
// player in reach ahead, throws its own head in an arc; the body is gone at the end of
// the throw. A hit cancels a wind-up and knocks it down; only a hit on the frame the
// head leaves kills it. A maker that started its line stays its owner.
class Blobby : public Monster {
public:
    static constexpr int StateWalking = 1;
    static constexpr int StateThrowing = 999;
    // The mob id of a blob grown from a landed head: it starts knocked down.
    static constexpr int MobFromHead = 998;
    // The mob id of a blob a maker hatches.
    static constexpr int MobHatched = 999;

    // The dead pool prototype.
    Blobby();
    Blobby(float x, float y, int mobId, GameObject* owner);

    // No remains.
    void OnDie(GameObject*) override {}
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override {}
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;
    void OnAttacking(float dt) override;

    GameObject* owner = nullptr;
    // The getting-up row plays; the blob stands still.
    bool gettingUp = false;
    bool headThrown = false;
};
