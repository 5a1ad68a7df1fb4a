#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/level/gamelevel.h"
#include "support/levelsim.h"
#include "support/luasession.h"
#include "support/spawnrecorder.h"

namespace testkit {

// A level the game ships, loaded by LevelSim (its archives, its folder, its script, the
// services running) and left out of the game's stack, for tests of the level as its
// files make it. A walk of its map (level->map->CreateThings) goes to the recorder.
class ShippedLevelTest : public ::testing::Test {
protected:
    explicit ShippedLevelTest(const std::string& levelFile) : sim(levelFile) {}
    void TearDown() override { GameLevel::PlayerInstance = nullptr; }

    // Loads the level; the script's log holds the lines from here on.
    void Build() {
        lua.log.Clear();
        level = sim.Load();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->map, nullptr);
    }

    SpawnRecorder recorder;  // outlives the level, which may still point at the player it made
    LevelSim sim;
    LuaSession lua{LuaStart::Game};
    GameLevel* level = nullptr;
};

// Wraps the level's own onMakeObject: each call is written down in scriptCells and
// then handed on.
inline constexpr const char* kWatchScriptCells = R"lua(
scriptCells = {}
local levels = onMakeObject
function onMakeObject(x, y, text, n0, n1)
    scriptCells[#scriptCells + 1] = string.format("%d,%d,%s,%d,%d", x, y, text, n0, n1)
    return levels(x, y, text, n0, n1)
end
)lua";

}  // namespace testkit
