/*
 * Works out whether a shot still lives and whom it may hurt; range and screen are checked afresh
 * by each IsDead call, so they end a shot without setting its dead flag.
 */
#include "game/enemies/projectile.h"

#include <cmath>

#include "core/camera.h"
#include "objects/spp.h"

Projectile::Projectile() { OBJ_REGISTER(Projectile); }

Projectile::Projectile(int x, int y) {
    OBJ_REGISTER(Projectile);
    box = {static_cast<float>(x), static_cast<float>(y), 8, 8};
    spawnPoint = {static_cast<float>(x), static_cast<float>(y)};
    dead = false;
}

bool Projectile::IsDead() {
    if (dead) return true;
    // The distance in double, rounded to float before it meets the range.
    const double dx = static_cast<double>(box.x) + box.w / 2.0 - spawnPoint.x;
    const double dy = static_cast<double>(box.y) + box.h / 2.0 - spawnPoint.y;
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    // Measured from the box's centre to the spawn corner, so a shot fresh from the constructor
    // already counts about 5.7 of its range.
    if (distance >= range) return true;
    if (!screenBound) return false;
    // The area's edges are inside.
    return !InsideArea(box.x, box.y, Camera::UpdateArea);
}

bool Projectile::Is(int type) { return type == typeId || type == Types::Get<Projectile>(); }

bool Projectile::CanDamage(GameObject* target) {
    if (IsDead()) return false;
    if (owner == nullptr || target == nullptr) return true;
    // The type test runs both ways, so it also holds when only one side answers to the other's
    // type.
    if (target == owner || target->Is(owner->typeId) || owner->Is(target->typeId)) return false;
    return true;
}
