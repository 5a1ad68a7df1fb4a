#pragma once

#include "core/geometry.h"
#include "game/enemies/monster.h"

// The lava fish: it rests 32 pixels above its spawn point, leaps straight up at 13 plus
// its boost every `leapDelay` + 5 time units after landing (the first after the delay),
// turns over at the top with a splash and falls back. Any ordinary hit kills it; the
// dash does nothing to it. It runs its timers wherever the camera is.
class Arapaima : public Monster {
public:
    static constexpr int StateRising = 7;
    static constexpr int StateTurning = 9;
    static constexpr int StateFalling = 10;

    // The dead pool prototype.
    Arapaima();
    Arapaima(float x, float y, int mobId, int leapDelay, int leapBoost);

    bool canForceUpdate() override { return true; }
    void Update(float dt) override;
    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void OnMake() override;
    void OnAnimationEnd() override;
    void MyBehavior(float dt, float& vx, float& vy) override;
    bool OnRender() override { return true; }

    // The box's top at rest: 32 above the spawn point.
    float RestingY() const { return home.y - 32; }

    float holdTimer = 15.0f;
    float leapDelay = 0;
    GenericPoint<float> home{0, 0};
    float leapTimer = 0;
    bool leapCounting = true;
    bool landArmed = true;
    bool splashPlayed = false;
    int leapBoost = 0;

private:
    void Pose(float vy);
};
