#pragma once

#include "game/enemies/projectile.h"

// A blob's thrown head (or a tube's): it falls under gravity, turns back at every block
// it meets and hurts the player it overlaps; resting on ground at its second contact or
// later it becomes a new blob. A hit from the player destroys it in flight.
class BlobbyHead : public Projectile {
public:
    // The dead pool prototype.
    BlobbyHead();
    BlobbyHead(GenericPoint<float> start, GenericPoint<float> velocity, GameObject* owner);

    void Update(float dt) override;
    void Render() override;
    void NotifyCollision(GameObject*) override {}
    void NotifyDamage(GameObject* source, int amount) override;
    bool canForceUpdate() override { return true; }
    void NotifyCollision(GameObject*, int) override {}

    // The maker of the line, handed to the blob it becomes. It hides the base's owner
    // on purpose: that one stays null, so any side may hit the head.
    GameObject* owner = nullptr;
    GenericPoint<float> velocity{0, 0};
    // Updates in which its vertical step was blocked.
    int groundTouches = 0;
};
