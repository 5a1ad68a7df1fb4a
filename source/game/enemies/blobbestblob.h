#pragma once

#include "game/enemies/monster.h"

class Blobbest;

// One of the Blobbest's blobs: it rests where it lands and cannot be hurt; while its
// Blobbest calls the blobs back it walks to the body and merges into it. It dies with
// its Blobbest.
class BlobbestBlob : public Monster {
public:
    // The dead pool prototype.
    BlobbestBlob();
    BlobbestBlob(float x, float y, GameObject* owner);

    void OnDie(GameObject*) override {}
    void OnEnded() override;
    void OnDamaged(GameObject*, int) override {}
    void Attack() override {}
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    void OnChangeDir(GenericRect<float>) override {}
    void MyBehavior(float dt, float& vx, float& vy) override;
    void OnAttacking(float) override {}

    // The Blobbest it belongs to, null when the owner is something else.
    Blobbest* Owner() const;

    GameObject* owner = nullptr;
    // Time units of recall it waits before it walks back; only the first recall waits.
    float recallDelay = 10.0f;
    bool appearing = true;
};
