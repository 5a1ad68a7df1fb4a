#pragma once

#include "game/enemies/monster.h"

// A nest that drips blobs: while no blob or head of its own line lives, it lets a drop
// fall every cycle; three landed drops grow a blob that hatches as a Blobby it owns.
// It never moves, never dies, and hits on it do nothing.
class BlobbyMaker : public Monster {
public:
    // Its behaviour does not read the state.
    static constexpr int StateDripping = 7;

    // The dead pool prototype.
    BlobbyMaker();
    BlobbyMaker(float x, float y, int mobId);

    void OnDamaged(GameObject*, int) override {}
    void OnMake() override;
    // The drip row has played: a drop falls.
    void OnAnimationEnd() override;
    void MyBehavior(float dt, float& vx, float& vy) override;
    // The drop and the growing blob, under the body.
    bool OnRender() override;

    // Time until the maker next looks for its live line.
    float dripTimer = 10.0f;
    // The last look found nothing of its line: the drip row may play.
    bool dripping = false;
    GenericRect<float> drop{0, 0, 2, 2};
    // Where the growing blob stands; z counts the drops landed.
    GenericPoint3<float> growPoint{0, 0, 0};
    bool dropFalling = false;
    float dropSpeed = 0;
    float hatchTimer = 0;
    Sprite growSprite;

private:
    bool LineLives() const;
    void FallDrop(float dt);
};
