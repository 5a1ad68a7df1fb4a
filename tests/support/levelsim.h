#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/boss.h"
#include "game/level/levelcatalog.h"
#include "input/ovinput.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/levelbuilder.h"
#include "support/logcapture.h"

class GameLevel;
class Player;
class PoolManager;

namespace testkit {

// What the game did that a test asks about: sounds in the order played, and the damage
// each recording object received.
struct SimRecord {
    struct Damage {
        const GameObject* receiver;
        const GameObject* source;
        int amount;
    };
    std::vector<std::string> sounds;
    // The files of the sounds started with Play (the music), in order.
    std::vector<std::string> started;
    std::vector<Damage> damage;

    int Played(const std::string& name) const;
    int Started(const std::string& name) const;
    // The amounts the object received, in order.
    std::vector<int> DamageTo(const GameObject* receiver) const;
    void Clear();
};
// The run that records; null between runs.
SimRecord* CurrentRecord();

// A boss that stands still and keeps its hit points: it only makes the player's damage
// count (with no boss every hit is refused). It records what it is sent.
class StillBoss : public Boss {
public:
    StillBoss();
    static StillBoss Live(float x, float y);
    void NotifyDamage(GameObject* source, int amount) override;
};

// A whole level of the game, run frame by frame through the real loop:
//
//     LevelSim sim;
//     sim.Rows({"          ",
//               "  P       ",
//               "##########"});
//     sim.Start();
//     sim.Frames(5, {ActionRight});
//
// The rows are map cells of 16 pixels; the legend's defaults are '#' a wall, '-' a
// platform of variant 0, '1' and '5' platforms of those variants, 'X' a death zone of
// damage 0 (999), 'x' one of damage 3, 'P' the player. A still boss stands in the top
// left corner (or at a 'B' of the rows) unless NoBoss() is asked; tests give other
// characters and classes.
//
// A level the game ships runs the same way from its own file, map and script:
//
//     LevelSim sim("tolvanu:wolf.xml");
//     sim.Start();
//
// Its files come from the built game folder's archives, which is the working folder
// while the run lasts, and its script runs as the game runs it; nothing is put in.
class LevelSim {
public:
    LevelSim();
    explicit LevelSim(const std::string& shippedLevel);
    ~LevelSim();
    LevelSim(const LevelSim&) = delete;
    LevelSim& operator=(const LevelSim&) = delete;

    LevelSim& Rows(const std::vector<std::string>& rows);
    LevelSim& Legend(char c, const content::MapEntry& cell);
    LevelSim& Instance(const std::string& name, int type, int count);
    // The whole instance list in place of the defaults (walls, platforms, death zones),
    // for a test that needs other entries before them.
    LevelSim& Instances(const std::vector<content::InstanceEntry>& entries);
    LevelSim& NoBoss();
    // Another class plays the stand-in boss.
    LevelSim& StandInBoss(levelcatalog::PoolMaker pool, levelcatalog::SpawnMaker spawn);

    // Writes and builds the level (or reads the shipped one), pushes it and runs the loop until the level has begun
    // and spawned its map.
    void Start();
    // One frame of dt time units with these actions held (keys of the default bindings;
    // a key goes down in the first frame that holds it).
    void Frame(const std::set<OVKeyBinds>& held = {}, float dt = 1.0f);
    void Frames(int count, const std::set<OVKeyBinds>& held = {}, float dt = 1.0f);
    void Frames(const std::vector<float>& dts, const std::set<OVKeyBinds>& held = {});

    GameLevel* Level() const { return level; }
    Player* Body() const;
    PoolManager& Pools() const;
    StillBoss* Boss() const;
    // The live objects of the class, in pool order.
    template <class T>
    std::vector<T*> Live() const;
    int LiveParticles() const;

    LevelBuilder builder{LevelBuilder::Storage::Archive};
    GameRig rig;
    SimRecord record;
    LogCapture log;

private:
    LevelSim(int services, const std::string& shippedLevel);
    GameLevel* BuildFromRows();
    GameLevel* BuildShipped();

    std::string shipped;
    std::optional<ScopedCwd> inGame;
    bool gameMounted = false;
    std::vector<std::string> rows;
    std::map<char, content::MapEntry> legend;
    std::vector<content::InstanceEntry> instances;
    bool withBoss = true;
    levelcatalog::PoolMaker bossPool = nullptr;
    levelcatalog::SpawnMaker bossSpawn = nullptr;
    GameLevel* level = nullptr;
    std::set<SDL_Keycode> down;
};

// The default key of an action (Part of the settings' defaults).
SDL_Keycode DefaultKey(OVKeyBinds action);

// A map cell of a kind and its two numbers (and a text).
content::MapEntry Cell(unsigned kind, uint32_t a = 0, uint32_t b = 0, const std::string& text = "");

template <class T>
std::vector<T*> LevelSim::Live() const {
    std::vector<T*> found;
    for (GameObject* object : Pools().ScanList(-1))
        if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<T>())
            found.push_back(static_cast<T*>(object));
    return found;
}

}  // namespace testkit
