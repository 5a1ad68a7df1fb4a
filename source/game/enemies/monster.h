#pragma once

#include "objects/gameobject.h"

// An enemy's attack weight: a heavy one knocks the player back instead of hurting it.
enum MobType : int { Normal = 0, Heavy = 3 };

// The enemy base: so far only what the player's rules read of an enemy (its weight, its
// contact harm, whether a slash on it sounds, its hit points and the finisher flag). The
// enemy core adds the rest of the fields and the behaviour loop.
class Monster : public GameObject {
public:
    Monster() {
        OBJ_REGISTER(Monster);
        hp = 0;
    }

    bool IsDead() override { return hp <= 0; }
    void Kill() override { hp = 0; }
    // 1337 asks whether the player's finisher may start on it.
    bool Is(int type) override {
        if (type == 1337) return comboable;
        return type == typeId || type == Types::Get<Monster>();
    }

    MobType mobType = Normal;
    bool silentHit = false;
    int mobId = 0;
    bool hurtsOnContact = true;
    int hp = 0;
    bool comboable = false;
};
