#pragma once

#include "objects/gameobject.h"

// The base of every shot: so far only what the player's rules read (whose it is, whether
// it may hurt a target, its death). The enemy core adds the travel rules.
class Projectile : public GameObject {
public:
    Projectile() { OBJ_REGISTER(Projectile); }
    Projectile(int x, int y) {
        OBJ_REGISTER(Projectile);
        box = {static_cast<float>(x), static_cast<float>(y), 8, 8};
        dead = false;
    }

    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    bool Is(int type) override { return type == typeId || type == Types::Get<Projectile>(); }

    // Never a shot's own side: not its owner, nor anything of the owner's class.
    bool CanDamage(GameObject* target) {
        if (IsDead()) return false;
        if (owner == nullptr || target == nullptr) return true;
        if (target == owner || target->Is(owner->typeId) || owner->Is(target->typeId)) return false;
        return true;
    }

    GameObject* owner = nullptr;
    bool dead = true;
};
