#pragma once

#include <memory>

#include "core/timer.h"
#include "objects/gameobject.h"

class Sprite;

// A beam: a sprite stretched from near an owner's centre to a fixed target, turned
// along the line between them and following the owner. Copies share the sprite, so
// an effect copied into a pool keeps it alive and it is freed once. It carries its class
// id so that a pool can hold it; Is() still answers only the fixed number 1.
class ShootEffect : public GameObject {
public:
    // Takes the sprite over; dead at once when `alive` is false, else after `duration`
    // frame-time units of updates (at once when that is not positive).
    ShootEffect(GameObject* owner, GenericPoint<float> target, Sprite* sprite, float duration, bool alive);
    // A free pool slot: dead, with no sprite.
    ShootEffect() { OBJ_REGISTER(ShootEffect); }

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override;
    void NotifyCollision(GameObject*) override {}
    bool Is(int n) override { return n == 1; }
    void NotifyDamage(GameObject*, int) override {}

    int spriteHeight = 0;
    int spriteWidth = 0;
    GameObject* owner = nullptr;
    Timer timer;
    float duration = 0;
    float length = 0;
    bool alive = false;
    Sprite* sprite = nullptr;
    GenericPoint<float> target{0, 0};
    GenericPoint<float> source{0, 0};
    float spareAngle = 180;

private:
    std::shared_ptr<Sprite> spriteOwner;
};
