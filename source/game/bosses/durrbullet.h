#pragma once

#include "game/bosses/sheetanimation.h"
#include "game/enemies/projectile.h"

// The deer's bolt: 10 a unit along its angle in degrees, 4 to the player it touches in
// its shooter's name, flying on; after its first 3.0 units a solid block bursts it.
class DurrBullet : public Projectile {
public:
    static constexpr const char* kSheet = "tolvanu:aqua/fx thundeer 1.png";

    // The dead pool prototype.
    DurrBullet();
    DurrBullet(int x, int y, float angle, GameObject* owner);

    void Update(float dt) override;
    void Render() override;
    void NotifyCollision(GameObject*) override {}
    void NotifyCollision(GameObject*, int) override {}
    void NotifyDamage(GameObject*, int) override {}
    bool canForceUpdate() override { return true; }

    GameObject* shooter = nullptr;
    float blockTestDelay = 3.0f;
    float flightAngle = 0;
    SheetAnimation anim;
    // The deer's copy of the sheet; null for a bolt of no deer, which draws its own.
    Sprite* sheet = nullptr;
};
