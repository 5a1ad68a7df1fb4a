#pragma once

#include <string>
#include <vector>

#include "game/bosses/boss.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/gameobject.h"

namespace testkit {

// The one stand-in boss of the game tests. It stands still and keeps its hit points
// unless it is told to take hits by the common rules: with it the player's damage
// counts (with no boss every hit is refused). It writes the damage it is sent to the
// running LevelSim's record and keeps what touched it. A test that needs more sets it
// up: another boss class it answers for, the common rules, the health fill.
class BossStandin : public Boss {
public:
    BossStandin() { OBJ_REGISTER(BossStandin); }
    // Alive, with 10 hit points and a 16 x 16 box at the place.
    static BossStandin Live(float x = 0, float y = 0);

    bool Is(int type) override;
    void Update(float dt) override;
    using Boss::NotifyCollision;
    void NotifyCollision(GameObject* other) override;
    void NotifyDamage(GameObject* source, int amount) override;

    // A class it answers for besides its own (a shot asks for MoleNinja's), or -1.
    int answersFor = -1;
    // Hits cost hit points by the common rules (Boss::TakeHit), none while `immune` is set.
    bool takesHits = false;
    bool immune = false;
    // The health bar fills while set, as the bosses step it.
    bool filling = false;
    Voice voice = Voice::Positional;
    float fillTimer = 0;
    // What the common rules made of each hit, and the remains they made due.
    std::vector<Hit> hits;
    int remains = 0;
    std::vector<GameObject*> touched;
};

// The one stand-in body: a player that stands still and counts its updates.
class PlayerStandin : public GenericPlayer {
public:
    PlayerStandin() { OBJ_REGISTER(PlayerStandin); }
    // Alive, with 3 hit points.
    static PlayerStandin Live();
    bool IsDead() override { return hp <= 0; }
    void Update(float) override { ++updates; }

    int updates = 0;
};

// Classes that level files name, stood in for by plain objects: a test provides one
// under the name it needs (Provide), and the level's pools are then made of it. N
// makes distinct classes, so that pools tell apart.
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

// The catalog's pool of the class name is made of T; the map spawns none of it.
template <class T>
void Provide(const std::string& className) {
    levelcatalog::Provide(className, PoolOf<T>, nullptr);
}

}  // namespace testkit
