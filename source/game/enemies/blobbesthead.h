#pragma once

#include <array>

#include "game/enemies/projectile.h"

class Blobbest;

// A head the Blobbest throws. The big one is its whole head: it bounces through the
// arena, shrinking and dropping a blob at each counted landing, and after the fourth
// puts the body back where it stopped; the player's hit on it kills the Blobbest. A
// small one is a head of a volley: it ends at its first floor or ceiling, as a blob
// unless it vanishes. Every head hurts the player it overlaps.
class BlobbestHead : public Projectile {
public:
    // The dead pool prototype.
    BlobbestHead();
    BlobbestHead(GenericPoint<float> start, GenericPoint<float> velocity, GameObject* owner, bool small, bool vanishes);

    void Update(float dt) override;
    void Render() override;
    void NotifyCollision(GameObject*) override {}
    void NotifyDamage(GameObject* source, int amount) override;
    bool canForceUpdate() override { return true; }
    void NotifyCollision(GameObject*, int) override {}

    // The Blobbest, null when the owner is something else.
    Blobbest* Owner() const;

    // The Blobbest that threw it. It hides the base's owner on purpose: that one stays
    // null, so the player's hit always reaches the head.
    GameObject* owner = nullptr;
    // Time units until a landing counts again.
    float bounceTimer = 0;
    // The big sheet's cell is drawn this far above and left of the box.
    float drawOffsetY = 16;
    float drawOffsetX = 0;
    bool small = false;
    bool vanishes = false;
    // The blobs this big head has dropped (at most one a counted landing).
    std::array<GameObject*, 4> blobs{};
    int blobCount = 0;
    // Big: counted landings, 0 to 4, and the sheet's column; small: the column.
    int stage = 0;
    GenericPoint<float> velocity{0, 0};

private:
    void SizeByStage();
    bool OverOwnBlob();
    // A landing of the big head on ground; its bounce speed.
    float Bounce();
};
