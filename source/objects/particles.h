#pragma once

#include <functional>

#include "graphics/sprite.h"
#include "graphics/text.h"
#include "objects/gameobject.h"

class SmartTexture;

// A short-lived visual effect in the level's particle pool: an animated sprite, a
// list of texture frames or a text, moving by one of four patterns, fading,
// spinning and growing. It dies when its frames run out or its opacity leaves (0, 255].
class Particle : public GameObject {
public:
    Particle();
    Particle(int x, int y);
    Particle(int x, int y, Sprite visual, float minimumFrameTime, int repeatCount);
    Particle(int x, int y, SmartTexture** frameList, int count, float time, int repeatCount);
    Particle(int x, int y, Text visual, float lifetime);
    Particle(const Particle&) = default;
    Particle& operator=(const Particle&) = default;
    ~Particle() override = default;

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override;
    void Kill() override;
    void NotifyCollision(GameObject*) override {}
    // Every particle is kind 22, whatever its registered id.
    bool Is(int type) override { return type == 22; }
    void NotifyDamage(GameObject*, int) override {}
    bool canForceUpdate() override { return true; }
    int hasPerspective() override { return layer; }

    void SetPatternMoveLine(GenericPoint<float> newVelocity, GenericPoint<float> newAcceleration);
    void SetPatternMoveLineFriction(GenericPoint<float> newVelocity, GenericPoint<float> newAcceleration);
    void SetPatternMoveCircle(float angularSpeed, float startAngle, float radius);
    void SetSprite(Sprite visual, float minimumFrameTime, int repeatCount);

    GenericPoint<float> origin;
    float rotationSpeed = 0;
    float scaleSpeed = 0;
    float scale = 1;
    int repeats = 0;
    float alpha = 255;
    float fadeSpeed = 0;
    int pattern = 0;
    GenericPoint<float> velocity;
    // Patterns 1 and 4: added to velocity once per update; pattern 2: x the angular
    // speed and y the current angle, in radians.
    GenericPoint<float> acceleration;
    std::function<void(Particle*, float, float&)> moveFunction;
    int frame = 0;
    int frameCount = 0;
    float frameClock = 0;
    float frameTime = 0;
    bool hasSprite = false;
    Sprite sprite;
    SmartTexture** frames = nullptr;  // not owned
    Text text;
    float param = 0;

private:
    void Place(int x, int y);
    void Move(float dt);
};
