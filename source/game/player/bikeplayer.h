#pragma once

#include "core/geometry.h"
#include "game/player/genericplayer.h"
#include "graphics/sprite.h"

// The body of the bike stage: rides right by itself at the speed in Storage[1], jumps on
// the jump action and crashes into walls once its grace has run out. A ramp makes it
// climb, throw a fresh dog into the air and fly on alone until it blows up. While
// `autoRun` is set it stands still; while `hideBody` is set it cannot jump.
class BikePlayer : public GenericPlayer {
public:
    // The dead pool prototype.
    BikePlayer();
    BikePlayer(float x, float y);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return hp <= 0; }
    void NotifyCollision(GameObject*) override {}
    void NotifyDamage(GameObject*, int) override {}
    bool canForceUpdate() override { return true; }
    void NotifyInPool(void*) override;
    void Shutdown() override { hp = 0; }

    void ForceRamp();
    // The crash: the rider is thrown off and the bike bursts; the level's death takes over.
    void KillBike();

    static constexpr int ScriptedRoll = 1;
    static constexpr int RampClimb = 0;
    static constexpr int RampFlight = 1;
    static constexpr int RampThrow = 2;
    static constexpr int RampFall = 3;
    static constexpr int RowRide = 0;
    static constexpr int RowAir = 1;
    static constexpr int RowLanding = 2;
    static constexpr int RowRiderless = 3;

    int rideMode = 0;
    float crashGrace = 20.0f;
    GenericRect<float> frontSensor{0, 0, 10, 10};
    bool rampMode = false;
    float rampTimer = 0;
    int rampPhase = 0;
    bool leadDone = false;
    float cameraLead = 0;
    float frameDuration = 0.9f;
    float frameTimer = 0;
    int frameCount = 2;
    Sprite bikeSprite;
    Sprite smokeSprite;
    float speedY = 0;
    bool onGround = false;
    int row = RowAir;
    int column = 0;

private:
    void Animate(float dt);
    void Ride(float dt);
    void RampStep(float dt);
    // False while the dog cannot be added; the throw is then tried again next frame.
    bool ThrowRider();
    void ExplosionTest(float dt);
    void Bursts();
    // The walls ahead of the bike, counted before anything is spawned.
    int WallsAhead();
};
