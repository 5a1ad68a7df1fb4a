#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/level/levelcatalog.h"
#include "objects/gameobject.h"

namespace testkit {

// One spawn of the map's walk: the class the cell named, its arguments, and what the
// recorder answered (null when the class's capacity was full).
struct Spawned {
    std::string className;
    levelcatalog::SpawnArgs args;
    GameObject* object = nullptr;
};

// Takes every spawn of the map's walk while it lives and answers as the class's pool
// would: a live stand-in with a 16 x 16 box at the spawn's place (a PlayerStandin for
// the player, a BossStandin for a boss class, a plain block else), until `capacity` of
// its class were made, then null. Walls then take their trim, and the level follows
// the player and keeps the boss.
class SpawnRecorder {
public:
    SpawnRecorder();
    ~SpawnRecorder();
    SpawnRecorder(const SpawnRecorder&) = delete;
    SpawnRecorder& operator=(const SpawnRecorder&) = delete;

    std::vector<Spawned> Of(const std::string& className) const;
    std::map<std::string, int> Counts() const;

    std::vector<Spawned> spawns;
    // The classes whose pools take only so many; the others take all.
    std::map<std::string, int> capacity;
    std::vector<std::unique_ptr<GameObject>> made;

private:
    static GameObject* Record(const std::string& className, const levelcatalog::SpawnArgs& args);

    std::map<std::string, int> madeOf;
};

}  // namespace testkit
