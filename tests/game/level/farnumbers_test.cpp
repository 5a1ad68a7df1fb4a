// Numbers a script gives that no level comes near: a body or a followed block at a
// float's end, boxes of 1e30 in view. The game holds what scripts give to the pixel
// range, and every drawing of what it holds stays within what an int can take.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/saturate.h"
#include "game/blocks/brittleblock.h"
#include "game/blocks/pistonblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/enemies/blobbesthead.h"
#include "game/enemies/missile.h"
#include "objects/poolmanager.h"
#include "script/luamanager.h"
#include "support/enemysim.h"
#include "support/headlessgraphics.h"
#include "support/levelsim.h"

namespace {

using testkit::LevelSim;

constexpr float kHeld = static_cast<float>(orvik::kPixelLimit);

// A small room, the stand-in body at (32, 80) in its middle.
std::vector<std::string> Room() {
    std::vector<std::string> rows(9, std::string(10, ' '));
    rows[5][2] = 'P';
    return rows;
}

// Runs a chunk in the level's script state; false with the error in the log.
bool RunScript(const std::string& chunk) {
    lua_State* L = LuaManager::L;
    if (L == nullptr) return false;
    if (luaL_dostring(L, chunk.c_str()) == 0) return true;
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
    return false;
}

std::string Handle(const GameObject* object) {
    return "GameObject(" + std::to_string(reinterpret_cast<uintptr_t>(object)) + ")";
}

// The view that follows a body or a block sent to a float's end stays in the pixel
// range, and so does the level's background shifted by it (a parallax above 100 once
// made the shift inf, and its remainder NaN, before a cast to int).
TEST(FarNumbers, AViewThatFollowsAFloatsEndStaysInThePixelRange) {
    const struct {
        const char* name;
        const char* chunk;
    } cases[] = {
        {"the body put there", "g_player.setPosition({x = 3e38, y = 3e38})"},
        {"a block the camera follows",
         "b = QuickTimeEventBlock(32, 32) b:SetX(3e38) b:SetY(3e38) g_camera.SetFollowOnObject(b, false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSim run;
        run.StandInPlayer().Rows(Room()).WithGameTables();
        run.builder.Background(16, 16, std::vector<uint32_t>(16 * 16, testkit::shades::Light)).Set("parallax", "200");
        run.Start();
        run.Frames(2);
        ASSERT_TRUE(RunScript(c.chunk));
        float farthest = 0;
        for (int frame = 0; frame < 6; ++frame) {
            run.Frame();
            const GenericRect<float>& view = Camera::RealPos;
            ASSERT_TRUE(std::isfinite(view.x) && std::isfinite(view.y)) << frame;
            EXPECT_LE(std::fabs(view.x), kHeld) << frame;
            EXPECT_LE(std::fabs(view.y), kHeld) << frame;
            farthest = std::max(farthest, view.x);
        }
        EXPECT_GT(farthest, 1e8f) << "the view went out there";
    }
}

struct HugeCase {
    const char* name;
    GameObject* (*make)(PoolManager& pools, float x, float y);
};

template <class T>
GameObject* Placed(PoolManager& pools, const T& prototype) {
    return pools.AddInstance<T>(prototype);
}

// Each class whose drawing cast its box to int: an object in view whose size a script
// sets to 1e30 (held to the pixel range), or whose own box reaches it, draws in range.
TEST(FarNumbers, BoxesOf1e30InViewDrawWithinTheIntRange) {
    const HugeCase cases[] = {
        {"a brittle block", [](PoolManager& p, float x,
                               float y) { return Placed(p, BrittleBlock(static_cast<int>(x), static_cast<int>(y))); }},
        {"a piston",
         [](PoolManager& p, float x, float y) {
             return Placed(p, PistonBlock(static_cast<int>(x), static_cast<int>(y), 0, 0, ""));
         }},
        {"a lava wall on the move",
         [](PoolManager& p, float x, float y) {
             GameObject* made = Placed(p, QuickTimeEventBlock(static_cast<int>(x), static_cast<int>(y), "lava1"));
             if (made != nullptr) static_cast<QuickTimeEventBlock*>(made)->stateId = 1;
             return made;
         }},
        {"a missile",
         [](PoolManager& p, float x, float y) {
             return Placed(p,
                           Missile(static_cast<int>(x), static_cast<int>(y), nullptr, nullptr, {0, 0}, 0, 5, 0, true));
         }},
        {"a thrown head",
         [](PoolManager& p, float x, float y) {
             return Placed(p, BlobbestHead({x, y}, {0, 0}, nullptr, true, false));
         }},
        {"a creature showing its hit box",
         [](PoolManager& p, float x, float y) {
             testkit::JournalMonster creature(x, y, 0);
             creature.showHitbox = true;
             return Placed(p, creature);
         }},
    };
    for (const HugeCase& c : cases) {
        for (const bool byScript : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byScript ? ", sized by a script" : ", its own box"));
            LevelSim run;
            run.StandInPlayer().Rows(Room()).WithGameTables();
            run.Start();
            run.Frames(2);
            // Right of the body and below its head, inside the view: the box grows away
            // from the body, so nothing pushes it.
            GameObject* object = c.make(run.Pools(), 48, 90);
            ASSERT_NE(object, nullptr);
            if (byScript) {
                ASSERT_TRUE(RunScript("o = " + Handle(object) + " o:SetWidth(1e30) o:SetHeight(1e30)"));
                EXPECT_EQ(object->box.w, kHeld);
                EXPECT_EQ(object->box.h, kHeld);
            } else {
                object->box.w = 1e30f;
                object->box.h = 1e30f;
            }
            run.Frames(3);
            EXPECT_EQ(run.CurrentLevel(), run.Level()) << "the level still runs";
        }
    }
}

}  // namespace
