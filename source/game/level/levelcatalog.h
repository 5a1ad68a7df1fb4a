#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"

class GameObject;
class PoolManager;

// What level files and maps name, in one place: the classes an instance list or a boss
// may give pools to, the boss types with their pools and images, and the class each
// kind of map cell spawns. A class comes alive here when its own file provides it
// (TOLVANU_BUILT_CLASSES lists those); until then a name makes nothing and says so once.
namespace levelcatalog {

// Everything a map cell hands a constructor; each class reads the fields it takes.
struct SpawnArgs {
    float x = 0;
    float y = 0;
    int n0 = 0;
    int n1 = 0;
    int mobId = -1;
    int facing = 0;
    bool flag = false;
    float time = 0;
    GenericPoint<float> velocity{0, 0};
    std::string text;
    // Death remains: whether the piece bursts first, and the burst's x offset.
    bool exploding = false;
    int offsetX = 0;
};

using PoolMaker = int (*)(PoolManager& pools, int capacity);
// Builds the object at the arguments and spawns it into the current state; returns
// the spawned object, null when its pool was full.
using SpawnMaker = GameObject* (*)(const SpawnArgs& args);

// Called once for each built class, by its own file through ProvideClass or ProvidePool
// (levelclass.h).
void Provide(const std::string& className, PoolMaker pool, SpawnMaker spawn);

// A pool of the named class on the manager; -1 when the class is not built yet.
int RegisterPool(PoolManager& pools, const std::string& className, int capacity);
// Spawns the named class; null when it is not built yet or its pool is full.
GameObject* Spawn(const std::string& className, const SpawnArgs& args);

// Tests stand in for every spawn: the recorder gets the class and the arguments.
using SpawnRecorder = GameObject* (*)(const std::string& className, const SpawnArgs& args);
void RecordSpawns(SpawnRecorder recorder);

// The instance list's class for a name of type 1 (creatures) or 2 (blocks), or null.
const char* ListedClass(const std::string& name, int type);

struct PoolSize {
    const char* className;
    int capacity;
};

struct BossKind {
    const char* type;
    const char* className;
    std::vector<PoolSize> pools;
    std::vector<std::string> images;
};
// The boss of a level file's "boss" type, or null.
const BossKind* FindBoss(const std::string& type);

// The class of a creature's mob string, with the mob id, facing and kind it is given.
struct CreatureKind {
    const char* mobString;
    const char* className;
    int mobId;
    int facing;
    bool spits;
};
const CreatureKind* FindCreature(const std::string& mobString);
const CreatureKind* FindCreatureById(int mobId);

// The classes of the map's plain cell kinds.
inline constexpr const char* kWall = "CollisionBlock";
inline constexpr const char* kPickup = "HealthItem";
inline constexpr const char* kPlatform = "PlataformBlock";
inline constexpr const char* kDamageZone = "DeathBlock";
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kEventBlock = "QuickTimeEventBlock";

// The named blocks of a type-7 cell.
enum class NamedBlock { None, BeltRight, BeltLeft, Brittle, Slippery, Piston, Moving, MovingSmall, Floater, Fading };
NamedBlock FindNamedBlock(const std::string& text);
const char* NamedBlockClass(NamedBlock block);

// Every name the finders above answer, by the finder that answers it, for checks that
// walk the whole table. Read-only: the answers themselves come from the finders.
struct AnsweredNames {
    std::vector<std::string> listedCreatures;  // ListedClass(name, 1)
    std::vector<std::string> listedBlocks;     // ListedClass(name, 2)
    std::vector<std::string> bossTypes;        // FindBoss
    std::vector<std::string> mobStrings;       // FindCreature
    std::vector<std::string> namedBlocks;      // FindNamedBlock
};
AnsweredNames EveryAnsweredName();

// The images every level preloads, the last one becoming the level's letter sheet.
extern const std::vector<std::string> kFixedImages;

// Every built class, a line each: the instance list that may name it (Creatures for a
// list's type 1, Blocks for type 2, Unlisted when only the catalog's own tables or the
// game's code name it) and, by its name, the provider its own file defines through
// ProvideClass or ProvidePool (levelclass.h). A new class is its line here.
#define TOLVANU_BUILT_CLASSES(CLASS)   \
    CLASS(LuaObject, Creatures)        \
    CLASS(Player, Unlisted)            \
    CLASS(HealthItem, Unlisted)        \
    CLASS(CollisionBlock, Blocks)      \
    CLASS(PlataformBlock, Blocks)      \
    CLASS(DeathBlock, Creatures)       \
    CLASS(QuickTimeEventBlock, Blocks) \
    CLASS(MovingBlock, Blocks)         \
    CLASS(ConveyourBelt, Blocks)       \
    CLASS(SlipperyBlock, Blocks)       \
    CLASS(BrittleBlock, Blocks)        \
    CLASS(FadingBlock, Blocks)         \
    CLASS(PistonBlock, Blocks)         \
    CLASS(Wolfang, Unlisted)           \
    CLASS(Chakramwolf, Unlisted)       \
    CLASS(Shuriken, Creatures)         \
    CLASS(BulletBig, Creatures)        \
    CLASS(Bomb, Creatures)             \
    CLASS(HalfDead, Unlisted)          \
    CLASS(Ranged, Creatures)           \
    CLASS(StillRanged, Creatures)      \
    CLASS(RotateTurret, Creatures)     \
    CLASS(Turret, Creatures)           \
    CLASS(StillBomber, Creatures)      \
    CLASS(Succinator, Creatures)       \
    CLASS(MoleNinja, Unlisted)         \
    CLASS(ThunderDurr, Unlisted)       \
    CLASS(DurrBullet, Unlisted)        \
    CLASS(DurrWave, Unlisted)          \
    CLASS(DurrDummy, Unlisted)         \
    CLASS(Missile, Creatures)          \
    CLASS(HeavyRanged, Creatures)      \
    CLASS(MeleeBot, Creatures)         \
    CLASS(PyroBot, Creatures)          \
    CLASS(Caterpilar, Creatures)       \
    CLASS(CopterBot, Creatures)        \
    CLASS(DashBird, Creatures)         \
    CLASS(Arapaima, Creatures)         \
    CLASS(BlastRara, Unlisted)         \
    CLASS(BlastBomb, Unlisted)         \
    CLASS(Lazor, Unlisted)             \
    CLASS(BikePlayer, Creatures)       \
    CLASS(DogRobot, Creatures)         \
    CLASS(FlamingFlamingo, Unlisted)   \
    CLASS(FlamingoBall, Unlisted)      \
    CLASS(FlamingoHuricane, Unlisted)  \
    CLASS(Blobby, Creatures)           \
    CLASS(BlobbyHead, Creatures)       \
    CLASS(BlobbyMaker, Creatures)      \
    CLASS(BlobbyTube, Creatures)       \
    CLASS(Blobbest, Creatures)         \
    CLASS(BlobbestHead, Creatures)     \
    CLASS(BlobbestBlob, Creatures)

// The map's creature cells: each mob string with its class (a line of the table above),
// the mob id, facing and kind it is given. A creature a map places is its row here too.
inline constexpr CreatureKind kCreatures[] = {
    {"ranged", "Ranged", 0, 0, false},           {"melee", "MeleeBot", 1, 0, false},
    {"caterpilar", "Caterpilar", 2, 0, false},   {"ranged-still", "StillRanged", 3, 0, false},
    {"heavy1", "HeavyRanged", 4, 0, false},      {"heavywall", "HeavyRanged", 4, 0, false},
    {"turret", "Turret", 5, 0, false},           {"turret1", "Turret", 6, 1, false},
    {"copter", "CopterBot", 7, 0, false},        {"dashbird", "DashBird", 8, 0, false},
    {"blobby", "BlobbyMaker", 9, 0, false},      {"wallie", "RotateTurret", 10, 0, false},
    {"blobby-tube", "BlobbyTube", 11, 0, false}, {"lava-fish", "Arapaima", 12, 0, false},
    {"blobbest", "Blobbest", 13, 0, false},      {"bomber-still", "StillBomber", 14, 0, false},
    {"pyro", "PyroBot", 15, 0, false},           {"engole-left", "Succinator", 16, 1, false},
    {"cospe-left", "Succinator", 17, 1, true},   {"engole-right", "Succinator", 18, 0, false},
    {"cospe-right", "Succinator", 19, 0, true},
};

#define TOLVANU_DECLARE_PROVIDER(name, list) void Provide##name();
TOLVANU_BUILT_CLASSES(TOLVANU_DECLARE_PROVIDER)
#undef TOLVANU_DECLARE_PROVIDER

// Runs each built class's provider once; the catalog calls it before its first answer.
void ProvideBuiltClasses();

}  // namespace levelcatalog
