#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/blocks/plataformblock.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "objects/particles.h"
#include "objects/poolmanager.h"
#include "objects/spp.h"
#include "support/enemysim.h"
#include "support/headlessgraphics.h"
#include "support/levelsim.h"
#include "support/screentarget.h"

class MoleNinja;
class SlipperyBlock;

namespace shotarena {

// A solid block that answers for SlipperyBlock's id.
class IceProbe : public CollisionBlock {
public:
    IceProbe() { OBJ_REGISTER(IceProbe); }
    bool Is(int type) override { return type == Types::Get<SlipperyBlock>() || type == typeId; }
};

// An enemy whose death spawns: its OnDie leaves remains and then looks at the creature
// group, so the group is rebuilt while a pass walks it.
class SpawningMonster : public testkit::JournalMonster {
public:
    SpawningMonster() { OBJ_REGISTER(SpawningMonster); }
    SpawningMonster(float x, float y) : JournalMonster(x, y, 0) { OBJ_REGISTER(SpawningMonster); }
    void OnDie(GameObject* killer) override;
};

// Plain colours that no palette replaces.
constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; }

struct Setup {
    bool shotPools = true;
    bool moleBoss = false;
    // Without, the remains too live as the manager's own objects.
    bool remainsPool = true;
};

// A started level with a floor, the player standing on it near the left, room for
// journal and spawning monsters, walls and ice, and pools for every shot unless asked
// otherwise. Tests place objects at boxes of their own and call their operations.
class ShotArena {
public:
    // Where the player stands, and the area in which shots live.
    static constexpr float kFloorY = 176;

    explicit ShotArena(Setup setup = {});

    template <class T>
    T* Spawn(T prototype) {
        auto* placed = static_cast<T*>(sim.Pools().AddInstance(prototype));
        EXPECT_NE(placed, nullptr);
        return placed;
    }
    testkit::JournalMonster* Monster(GenericRect<float> box, int hp = 3);
    SpawningMonster* Spawner(GenericRect<float> box, int hp);
    CollisionBlock* Wall(GenericRect<float> box);
    IceProbe* Ice(GenericRect<float> box);
    PlataformBlock* Platform(GenericRect<float> box);
    Player* Body() const { return sim.Body(); }
    // The stand-in boss as the mole (moleBoss): it answers for MoleNinja's class.
    testkit::BossStandin* Mole() const { return sim.Boss(); }
    // Puts the body at a box corner, standing still and fully vulnerable.
    void PlaceBody(float x, float y);
    // The live particles drawn from the sheet (its name without "tolvanu:").
    std::vector<Particle*> Particles(const std::string& sheet) const;
    // Every camera rectangle wide enough for the arena's shots to live.
    static void OpenCamera();

    testkit::LevelSim sim;
};

// Draws into a 160 x 144 target of its own and reads it back.
class ReadBack : public testkit::ScreenTarget {
public:
    explicit ReadBack(ShotArena& arena);
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;

    // A sheet of the arena's cache made of w x h cells, each one colour (row-major).
    Sprite Sheet(const std::string& name, int cellW, int cellH, const std::vector<std::vector<uint32_t>>& cells,
                 int frames = 1);

private:
    ShotArena& arena;
};

}  // namespace shotarena
