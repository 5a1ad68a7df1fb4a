// Numbers a script gives that no level comes near: a body or a followed block at a
// float's end, boxes of 1e30 in view. The game holds what scripts give to the pixel
// range, and every drawing of what it holds stays within what an int can take.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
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

struct FarCase {
    const char* name;
    const char* chunk;
};

void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class FarView : public testing::TestWithParam<FarCase> {};

// The view that follows a body or a block sent to a float's end stays in the pixel
// range, and so does the level's background shifted by it (a parallax above 100 once
// made the shift inf, and its remainder NaN, before a cast to int).
TEST_P(FarView, AViewThatFollowsAFloatsEndStaysInThePixelRange) {
    LevelSim run;
    run.StandInPlayer().Rows(Room()).WithGameTables();
    run.builder.Background(16, 16, std::vector<uint32_t>(16 * 16, testkit::shades::Light)).Set("parallax", "200");
    run.Start();
    run.Frames(2);
    ASSERT_TRUE(RunScript(GetParam().chunk));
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

INSTANTIATE_TEST_SUITE_P(FarNumbers, FarView,
                         testing::Values(FarCase{"TheBody", "g_player.setPosition({x = 3e38, y = 3e38})"},
                                         FarCase{"AFollowedBlock",
                                                 "b = QuickTimeEventBlock(32, 32) b:SetX(3e38) b:SetY(3e38) "
                                                 "g_camera.SetFollowOnObject(b, false)"}),
                         [](const testing::TestParamInfo<FarCase>& info) { return std::string(info.param.name); });

struct HugeCase {
    const char* name;
    GameObject* (*make)(PoolManager& pools, float x, float y);
    bool byScript;  // a script sets the size, or else the object's own box holds it
};

void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }

template <class T>
GameObject* Placed(PoolManager& pools, const T& prototype) {
    return pools.AddInstance<T>(prototype);
}

GameObject* ABrittleBlock(PoolManager& p, float x, float y) {
    return Placed(p, BrittleBlock(static_cast<int>(x), static_cast<int>(y)));
}

GameObject* APiston(PoolManager& p, float x, float y) {
    return Placed(p, PistonBlock(static_cast<int>(x), static_cast<int>(y), 0, 0, ""));
}

GameObject* ALavaWallOnTheMove(PoolManager& p, float x, float y) {
    GameObject* made = Placed(p, QuickTimeEventBlock(static_cast<int>(x), static_cast<int>(y), "lava1"));
    if (made != nullptr) static_cast<QuickTimeEventBlock*>(made)->stateId = 1;
    return made;
}

GameObject* AMissile(PoolManager& p, float x, float y) {
    return Placed(p, Missile(static_cast<int>(x), static_cast<int>(y), nullptr, nullptr, {0, 0}, 0, 5, 0, true));
}

GameObject* AThrownHead(PoolManager& p, float x, float y) {
    return Placed(p, BlobbestHead({x, y}, {0, 0}, nullptr, true, false));
}

GameObject* ACreatureShowingItsHitBox(PoolManager& p, float x, float y) {
    testkit::JournalMonster creature(x, y, 0);
    creature.showHitbox = true;
    return Placed(p, creature);
}

class HugeBox : public testing::TestWithParam<HugeCase> {};

// Each class whose drawing cast its box to int: an object in view whose size a script
// sets to 1e30 (held to the pixel range), or whose own box reaches it, draws in range.
TEST_P(HugeBox, BoxesOf1e30InViewDrawWithinTheIntRange) {
    LevelSim run;
    run.StandInPlayer().Rows(Room()).WithGameTables();
    run.Start();
    run.Frames(2);
    // Right of the body and below its head, inside the view: the box grows away from
    // the body, so nothing pushes it.
    GameObject* object = GetParam().make(run.Pools(), 48, 90);
    ASSERT_NE(object, nullptr);
    if (GetParam().byScript) {
        ASSERT_TRUE(RunScript("o = " + Handle(object) + " o:SetWidth(1e30) o:SetHeight(1e30)"));
        EXPECT_EQ(object->box.w, kHeld);
        EXPECT_EQ(object->box.h, kHeld);
    } else {
        object->box.w = 1e30f;
        object->box.h = 1e30f;
    }
    // Drawn once as it is, before its update can end it: a missile or a thrown head
    // that large meets the room's walls at once and is gone by the frame's drawing.
    object->Render();
    run.Frames(3);
    EXPECT_EQ(run.CurrentLevel(), run.Level()) << "the level still runs";
}

INSTANTIATE_TEST_SUITE_P(FarNumbers, HugeBox,
                         testing::Values(HugeCase{"BrittleBlockSizedByAScript", &ABrittleBlock, true},
                                         HugeCase{"BrittleBlockOfItsOwn", &ABrittleBlock, false},
                                         HugeCase{"PistonSizedByAScript", &APiston, true},
                                         HugeCase{"PistonOfItsOwn", &APiston, false},
                                         HugeCase{"LavaWallSizedByAScript", &ALavaWallOnTheMove, true},
                                         HugeCase{"LavaWallOfItsOwn", &ALavaWallOnTheMove, false},
                                         HugeCase{"MissileSizedByAScript", &AMissile, true},
                                         HugeCase{"MissileOfItsOwn", &AMissile, false},
                                         HugeCase{"ThrownHeadSizedByAScript", &AThrownHead, true},
                                         HugeCase{"ThrownHeadOfItsOwn", &AThrownHead, false},
                                         HugeCase{"CreatureSizedByAScript", &ACreatureShowingItsHitBox, true},
                                         HugeCase{"CreatureOfItsOwn", &ACreatureShowingItsHitBox, false}),
                         [](const testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

}  // namespace
