#pragma once

#include "game/enemies/projectile.h"

// The bomber's lit bomb: it flies under gravity, bounces off walls and floors, blinks
// faster and faster and blows up when its fuse runs out, when it touches the player or
// when anything hurts it. The blast, 32 x 32 about its centre, hurts the player and the
// thrower for 5. On ice it keeps hopping along at its throw speed.
class Bomb : public Projectile {
public:
    // The dead pool prototype.
    Bomb();
    Bomb(int x, int y, GenericPoint<float> velocity, GameObject* owner);

    void Update(float dt) override;
    void Render() override;
    // The ice rule.
    void NotifyCollision(GameObject* other) override;
    void NotifyCollision(GameObject*, int) override {}
    // Any hit blows it up.
    void NotifyDamage(GameObject* source, int amount) override;

    // The blast's square: 32 x 32 about the box's centre.
    GenericRect<float> BlastSquare() const;

    // The thrower; the base's owner stays null, as the player's cut rule reads that one.
    GameObject* shooter = nullptr;
    bool noBounce = false;
    int blinkRow = 0;
    float fuseTimer = 4.0f;
    float fuseStep = 4.0f;
    GenericPoint<float> velocity{0, 0};
    GenericPoint<float> throwVelocity{0, 0};

private:
    void Fuse(float dt);
    void Move(float dt);
    // The effect, the sound and the end of the bomb; who is hurt is the caller's.
    void Explode();
    void HurtPlayer();
    void HurtThrower();
};
