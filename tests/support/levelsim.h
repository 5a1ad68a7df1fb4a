#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/boss.h"
#include "game/level/levelcatalog.h"
#include "graphics/sprite.h"
#include "input/ovinput.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/levelbuilder.h"
#include "support/logcapture.h"
#include "support/standins.h"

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
// damage 0 (999), 'x' one of damage 3, 'P' the player. The stand-in boss (BossStandin,
// of 100 hit points) stands in the top left corner (or at a 'B' of the rows) unless
// NoBoss() is asked; tests give other characters and classes. The level's files lie
// in the builder's folder, which is the working folder while the run lasts (its saves
// go there).
//
// A level the game ships runs the same way from its own file, map and script:
//
//     LevelSim sim("tolvanu:wolf.xml");
//     sim.Start();
//
// Its files come from the built game folder's archives, which is the working folder
// while the run lasts, and its script runs as the game runs it; nothing is put in.
// Load() alone builds it without running it.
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
    // The stand-in boss as the test sets it up, copied to the boss cell's place.
    LevelSim& BossAs(const BossStandin& prototype);
    // The body is a stand-in that stands still and counts its updates (PlayerStandin,
    // 8 x 16) instead of the dog.
    LevelSim& StandInPlayer();
    // Start leaves the level's intro to run (10 units) instead of cutting it short.
    LevelSim& KeepIntro();
    // The save slot the level is built for (none until set).
    LevelSim& SaveSlot(int slot);
    // The script runtime starts too, as the program starts it (a shipped level's always does).
    LevelSim& WithScripts();
    // A shipped level's script sees the engine's tables alone, without the game's.
    LevelSim& EngineTablesOnly();
    // A level of rows, whose script sees the engine's tables alone unless asked, sees
    // the game's too, as a shipped level's does.
    LevelSim& WithGameTables();

    // Starts the services and writes and builds the level (or reads the shipped one),
    // and leaves it out of the game's stack: for a test of the level as its files make
    // it, or one that walks its map itself. Null when it cannot be built.
    GameLevel* Load();
    // Loads the level unless it was, pushes it and runs the loop until the level has
    // begun and spawned its map.
    void Start();
    // One frame of dt time units with these actions held (keys of the default bindings;
    // a key goes down in the first frame that holds it).
    void Frame(const std::set<OVKeyBinds>& held = {}, float dt = 1.0f);
    void Frames(int count, const std::set<OVKeyBinds>& held = {}, float dt = 1.0f);
    void Frames(const std::vector<float>& dts, const std::set<OVKeyBinds>& held = {});
    // One frame of dt in which these keys go down afresh (SDLK_ESCAPE too, which no
    // action has); they go up before the next frame, so a key tapped twice in a row is
    // pressed twice.
    void Tap(const std::vector<SDL_Keycode>& keys, float dt = 1.0f);
    // One frame of dt with these actions held and these keys tapped as Tap taps them.
    void HoldAndTap(const std::set<OVKeyBinds>& held, const std::vector<SDL_Keycode>& keys, float dt = 1.0f);
    // Frames of dt with nothing held until the test holds or `limit` units have run;
    // false when they ran out.
    template <class Test>
    bool RunUntil(Test test, float dt, float limit);
    // Whether the game's loop still runs.
    bool Running() { return !rig.game.CanStop(); }

    // The level Start pushed, or the one a restart put in its place (null once the
    // game has let the last one go).
    GameLevel* Level() const { return level; }
    // The level on top of the game's stack now, null under another state: a restart
    // replaces the one Start pushed.
    GameLevel* CurrentLevel() const;
    // The first live body of the class (the dog, or the stand-in).
    template <class T = Player>
    T* Body() const;
    PoolManager& Pools() const;
    BossStandin* Boss() const;
    // The live objects of the class, in pool order.
    template <class T>
    std::vector<T*> Live() const;
    int LiveParticles() const;
    // A picture made a texture of the level's cache (named "test:" and the name), as a
    // sprite of that many frames side by side.
    Sprite Picture(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels,
                   int frames = 1) const;

    LevelBuilder builder{LevelBuilder::Storage::Archive};
    GameRig rig;
    SimRecord record;
    LogCapture log;
    // The dog cannot be hurt in the frames run while this is set.
    bool shielded = false;
    // The time units the frames run since Start.
    float time = 0;

private:
    LevelSim(int services, const std::string& shippedLevel);
    GameLevel* BuildFromRows();
    GameLevel* BuildShipped();
    // The game's classes and tables over the engine's, as the program registers them.
    void RegisterGameTables();
    void Push(const std::set<SDL_Keycode>& held, const std::vector<SDL_Keycode>& taps);
    void Advance(float dt);

    std::string shipped;
    std::optional<ScopedCwd> workingFolder;
    bool gameMounted = false;
    std::vector<std::string> rows;
    std::map<char, content::MapEntry> legend;
    std::vector<content::InstanceEntry> instances;
    bool withBoss = true;
    BossStandin bossPrototype;
    bool standInPlayer = false;
    bool keepIntro = false;
    bool gameTables = true;
    bool rowsGameTables = false;
    bool unpushed = false;
    int saveSlot = -1;
    GameLevel* level = nullptr;
    std::set<SDL_Keycode> down;
    std::vector<SDL_Keycode> tapped;
};

// The default key of an action, as the settings start with it.
SDL_Keycode DefaultKey(OVKeyBinds action);

// The map of one layer that the rows make, a cell of 16 pixels a character by the legend
// (' ' an empty cell); none, with a failure, when a row's length or a character is wrong.
std::optional<content::MapDescription> MapOfRows(const std::vector<std::string>& rows,
                                                 const std::map<char, content::MapEntry>& legend);

// The smallest number of frames of dt that add up to `units`.
int FramesFor(float units, float dt);

// A map cell of a kind and its two numbers (and a text).
content::MapEntry Cell(unsigned kind, uint32_t a = 0, uint32_t b = 0, const std::string& text = "");

template <class Test>
bool LevelSim::RunUntil(Test test, float dt, float limit) {
    for (float spent = 0; spent < limit; spent += dt) {
        if (test()) return true;
        Frame({}, dt);
    }
    return test();
}

template <class T>
T* LevelSim::Body() const {
    auto bodies = Live<T>();
    return bodies.empty() ? nullptr : bodies.front();
}

template <class T>
std::vector<T*> LevelSim::Live() const {
    std::vector<T*> found;
    for (GameObject* object : Pools().ScanList(-1))
        if (object != nullptr && !object->IsDead() && object->typeId == Types::Get<T>())
            found.push_back(static_cast<T*>(object));
    return found;
}

}  // namespace testkit
