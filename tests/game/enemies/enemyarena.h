#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/blocks/collisionblock.h"
#include "game/blocks/plataformblock.h"
#include "game/level/gamelevel.h"
#include "objects/poolmanager.h"
#include "support/enemysim.h"
#include "support/headlessgraphics.h"
#include "support/levelsim.h"

// A started level with room for journal monsters, in which a test places monsters,
// walls and platforms at boxes of its own and calls their operations directly.
class EnemyArena {
public:
    // The combo marker's one colour, which no palette replaces.
    static constexpr uint32_t kMarker = 0xFF3070D0;

    // With a player, the body stands in the bottom left cell, far from the test's boxes.
    explicit EnemyArena(bool player = false) {
        testkit::AddJournalMonsters(sim, 'm', 8);
        sim.builder.PutInGame("warning.png", testkit::EncodePng(4, 4, std::vector<uint32_t>(16, kMarker)));
        std::vector<std::string> rows(12, std::string(24, ' '));
        if (player) rows[11][1] = 'P';
        sim.Rows(rows).Start();
    }

    testkit::JournalMonster* Monster(GenericRect<float> box) {
        auto* monster = static_cast<testkit::JournalMonster*>(
            sim.Pools().AddInstance(testkit::JournalMonster(box.x, box.y + 16, 0)));
        EXPECT_NE(monster, nullptr);
        if (monster != nullptr) monster->box = box;
        return monster;
    }
    GameObject* Wall(GenericRect<float> box) { return Place(sim.Pools().AddInstance(CollisionBlock(0, 0)), box); }
    // A platform that no player makes solid.
    GameObject* Platform(GenericRect<float> box) {
        return Place(sim.Pools().AddInstance(PlataformBlock(0, 0, 0)), box);
    }

    testkit::LevelSim sim;

private:
    static GameObject* Place(GameObject* object, GenericRect<float> box) {
        EXPECT_NE(object, nullptr);
        if (object != nullptr) object->box = box;
        return object;
    }
};
