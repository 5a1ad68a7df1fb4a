#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"

class GameObject;
class PoolManager;

// What level files and maps name, in one place: the classes an instance list or a boss
// may give pools to, the boss types with their pools and images, and the class each
// kind of map cell spawns. A class comes alive here when its own file provides it
// (ProvideBuiltClasses lists those); until then a name makes nothing and says so once.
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

// Runs each built class's provider once; the catalog calls it before its first answer.
void ProvideBuiltClasses();

// Each built class's own file defines its provider.
void ProvidePlayer();
void ProvideHealthItem();
void ProvideCollisionBlock();
void ProvidePlataformBlock();
void ProvideDeathBlock();
void ProvideQuickTimeEventBlock();
void ProvideMovingBlock();
void ProvideConveyourBelt();
void ProvideSlipperyBlock();
void ProvideBrittleBlock();
void ProvideFadingBlock();
void ProvidePistonBlock();
void ProvideWolfang();
void ProvideChakramwolf();
void ProvideShuriken();
void ProvideBulletBig();
void ProvideBomb();
void ProvideHalfDead();
void ProvideRanged();
void ProvideStillRanged();
void ProvideRotateTurret();
void ProvideTurret();
void ProvideStillBomber();
void ProvideSuccinator();
void ProvideBlobby();
void ProvideBlobbyHead();
void ProvideBlobbyMaker();
void ProvideBlobbyTube();
void ProvideBlobbest();
void ProvideBlobbestHead();
void ProvideBlobbestBlob();
void ProvideBikePlayer();
void ProvideDogRobot();

}  // namespace levelcatalog
