#pragma once

#include "core/geometry.h"
#include "game/player/genericplayer.h"
#include "graphics/sprite.h"

// The robot suit the dog climbs into at a "robot" block: it drops in and powers up, then
// walks, jumps, and once a stay in the air boosts sideways or up. Down and jump on the
// ground let the dog out, leaving a "robot" block where the suit stood. It rides
// platforms; nothing hurts it. While `autoRun` is set it does not walk.
class DogRobot : public GenericPlayer {
public:
    // The dead pool prototype.
    DogRobot();
    DogRobot(float x, float y);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return hp <= 0; }
    void NotifyCollision(GameObject* other) override;
    void NotifyDamage(GameObject*, int) override {}
    void NotifyInPool(void*) override;
    // Drawn in front of the creatures it walks through, on the layer the boarding scene
    // draws the closing suit on.
    int hasPerspective() override { return FrontLayer; }
    void Shutdown() override { hp = 0; }

    static constexpr int RowPowerUp = 2;
    static constexpr int RowStanding = 3;
    static constexpr int RowWalking = 4;
    static constexpr int RowJumpStart = 5;
    static constexpr int RowAir = 6;
    static constexpr int RowBoost = 7;
    static constexpr int FlameSideways = 0;
    static constexpr int FlameUpward = 2;
    static constexpr int FrontLayer = 999;

    bool entering = true;
    float entryTimer = 8.0f;
    // Armed from the start: the suit stands on the ground when it is entered, so its
    // first jump may boost, as every later one after a landing.
    bool boostArmed = true;
    float frameDuration = 1.4f;
    float frameTimer = 2.4f;
    int frameCount = 3;
    float speedY = 0;
    float boostTimer = 0;
    GenericPoint<float> boostVelocity{0, 0};
    Sprite robotSprite;
    Sprite effectSprite;
    bool onGround = true;
    int row = RowPowerUp;
    int column = 0;
    int effectColumn = 0;
    int effectRow = FlameSideways;

private:
    // True when the entry ended in this frame's animation step.
    bool Animate(float dt);
    void Enter(float dt);
    // False when the dog could not be added: the suit stays as it is.
    bool ClimbOut();
    void StartBoost();
};
