#pragma once

#include <string>

#include "game/bosses/boss.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/gameobject.h"

// Classes that level files name but that are not built yet, stood in for by plain
// objects: a test provides one under the name it needs (Provide), and the level's
// pools are then made of it. N makes distinct classes, so that pools tell apart.
template <int N>
class Standin : public GameObject {
public:
    Standin() { OBJ_REGISTER(Standin); }
    static Standin Live(float x = 0, float y = 0, float w = 8, float h = 8) {
        Standin object;
        object.alive = true;
        object.box = {x, y, w, h};
        return object;
    }
    bool IsDead() override { return !alive; }
    void Kill() override { alive = false; }

    bool alive = false;
};

class PlayerStandin : public GenericPlayer {
public:
    PlayerStandin() { OBJ_REGISTER(PlayerStandin); }
    static PlayerStandin Live() {
        PlayerStandin body;
        body.hp = 3;
        return body;
    }
    bool IsDead() override { return hp <= 0; }
};

class BossStandin : public Boss {
public:
    BossStandin() { OBJ_REGISTER(BossStandin); }
    static BossStandin Live() {
        BossStandin boss;
        boss.hp = 10;
        return boss;
    }
};

template <class T>
void Provide(const std::string& className) {
    levelcatalog::Provide(className, PoolOf<T>, nullptr);
}
