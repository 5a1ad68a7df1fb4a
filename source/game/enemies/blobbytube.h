#pragma once

#include "game/enemies/monster.h"

// A pipe that fires once: when the player comes within 64 pixels it opens and launches
// one blob head sideways toward the player, then stays open for good. It never moves,
// never dies, and hits on it do nothing.
class BlobbyTube : public Monster {
public:
    static constexpr int StateIdle = 7;
    static constexpr int StateOpening = 9;
    static constexpr int StateOpen = 10;

    // The dead pool prototype.
    BlobbyTube();
    BlobbyTube(float x, float y, int mobId);

    void OnDamaged(GameObject*, int) override {}
    void OnMake() override;
    void OnAnimationEnd() override;
    void MyBehavior(float dt, float& vx, float& vy) override;

    // The head has left.
    bool launched = false;
};
