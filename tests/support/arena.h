#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/blocks/collisionblock.h"
#include "game/blocks/plataformblock.h"
#include "game/level/gamelevel.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "graphics/sprite.h"
#include "objects/particles.h"
#include "objects/poolmanager.h"
#include "support/enemysim.h"
#include "support/levelsim.h"
#include "support/standins.h"

namespace testkit {

// What an arena holds, as a test names it: the room's size in cells, a floor along its
// bottom row, the dog, and the pools of the classes the test wants (the walls' and
// platforms' are always there), each made by the game or by a stand-in of the test's.
// A plain value, so that a test file keeps its arena in one place:
//
//     ArenaPlan Range() { return ArenaPlan().Floor().Player().Pool("Bomb", 8); }
//     Arena arena(Range());
struct ArenaPlan {
    struct Class {
        std::string name;
        int type;
        int count;
        // A stand-in's pool and spawn; null for a class the game builds.
        levelcatalog::PoolMaker pool = nullptr;
        levelcatalog::SpawnMaker spawn = nullptr;
    };
    // A one-colour picture in the game's archive, for a sheet the objects load by name.
    struct Picture {
        std::string name;
        int width;
        int height;
        uint32_t colour;
    };

    ArenaPlan& Size(int columns, int rows);
    ArenaPlan& Floor();
    // The dog stands in the second cell of the lowest row above the floor (or of the
    // bottom row), far from the test's boxes.
    ArenaPlan& Player();
    // A pool of the class the game builds (type 1 is a creature's, 2 a block's).
    ArenaPlan& Pool(const std::string& name, int count, int type = 1);
    // The class's pool made of T, the stand-in of the test, spawned from a map cell by `spawn`.
    template <class T>
    ArenaPlan& StandIn(const std::string& name, int count, int type = 1, levelcatalog::SpawnMaker spawn = nullptr) {
        classes.push_back({name, type, count, PoolOf<T>, spawn});
        return *this;
    }
    // The catalog has no pool for the class: its objects live as the manager's own.
    ArenaPlan& NoPool(const std::string& name);
    // A pool of journal monsters (JournalMonster, a map's 'm').
    ArenaPlan& Monsters(int count);
    ArenaPlan& Art(const std::string& name, int width, int height, uint32_t colour);
    // The picture as the build made it for the game, copied from the built archive.
    ArenaPlan& ShippedArt(const std::string& name);
    // The stand-in boss as the test sets it up (the still one of 100 hit points until then).
    ArenaPlan& Boss(const BossStandin& prototype);
    // The level's own boss of the type (a level file's "boss"), spawned from a cell at
    // (column, row) in place of the stand-in.
    ArenaPlan& RealBoss(const std::string& type, int column, int row);
    // Every camera rectangle wide enough for shots anywhere about the room to live.
    ArenaPlan& WideCamera();

    int columns = 24;
    int rows = 12;
    bool floor = false;
    bool player = false;
    bool wideCamera = false;
    int monsters = 0;
    std::vector<Class> classes;
    std::vector<std::string> unpooled;
    std::vector<Picture> art;
    std::vector<std::string> shippedArt;
    std::optional<BossStandin> boss;
    std::string bossType;
    int bossColumn = 0;
    int bossRow = 0;
};

// A started level of open space (a LevelSim) in which a test places objects at boxes of
// its own and calls their operations directly, or runs the real loop.
class Arena {
public:
    explicit Arena(const ArenaPlan& plan);

    // The prototype copied into its pool.
    template <class T>
    T* Place(const T& prototype) {
        T* placed = static_cast<T*>(sim.Pools().AddInstance(prototype));
        EXPECT_NE(placed, nullptr);
        return placed;
    }
    // A journal monster standing still, its box and hit points as given.
    JournalMonster* Monster(GenericRect<float> box, int hp = 3);
    CollisionBlock* Wall(GenericRect<float> box);
    // A platform that no player makes solid.
    PlataformBlock* Platform(GenericRect<float> box);
    Player* Body() const { return sim.Body(); }
    // Puts the dog's box at the corner, fully vulnerable; no frame runs, so it stays
    // there for the hooks to read.
    Player* PlaceBody(float x, float y);
    // The live particles drawn from the sheet (its name without "tolvanu:").
    std::vector<Particle*> Particles(const std::string& sheet) const;
    // A sheet of cells of cellW x cellH, each one colour (rows of columns), in the
    // level's cache.
    Sprite Sheet(const std::string& name, int cellW, int cellH, const std::vector<std::vector<uint32_t>>& cells,
                 int frames = 1);

    LevelSim sim;
};

}  // namespace testkit
