// What the game's start-up registers over the engine's script API: its two classes and
// four tables, two functions more in g_camera and two globals, counted as call adapters
// with the engine's share, and all of it let go of when scripts close.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "core/app/gamebase.h"
#include "game/gamebehavior.h"
#include "script/luainterface.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"
#include "support/files.h"
#include "support/gamerig.h"

namespace {

std::string Eval(const std::string& expression) {
    lua_State* L = LuaManager::L;
    if (luaL_dostring(L, ("return " + expression).c_str()) != 0) return "<error>";
    std::string text = LuaManager::ToText(L, -1);
    lua_pop(L, 1);
    return text;
}

const char* const kCounters = R"lua(
function countFunctions(t, skipHooks)
    local n = 0
    for name, value in pairs(t) do
        if type(value) == 'function' and not (skipHooks and (name == '__gc' or name == 'destroy')) then n = n + 1 end
    end
    return n
end
)lua";

TEST(GameRegistration, AddsTheGamesShareToTheEnginesScriptApi) {
    char program[] = "./tolvanu";
    char* argv[] = {program};
    ConfigManager::GetInstance()->RegisterArgs(1, argv);
    testkit::TempFolder folder;
    folder.Enter();
    testkit::GameRig rig(StartFlag::Sdl | StartFlag::Screen | StartFlag::Lua);
    rig.game.SetBehavior(GameBehavior::GetInstance());
    rig.Start();
    ASSERT_NE(LuaManager::L, nullptr);
    ASSERT_EQ(luaL_dostring(LuaManager::L, kCounters), 0);

    const char* const engineClasses[] = {"Stopwatch",  "Timer",      "Sound",        "ColorReplacer",
                                         "Text",       "Sprite",     "CustomFont",   "LuaObject",
                                         "LuaGameState", "GameObject", "LuaUi"};
    for (const char* name : engineClasses) EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "table") << name;
    struct GameClass {
        const char* name;
        int methods;
    };
    for (const GameClass& c : {GameClass{"QuickTimeEventBlock", 15}, GameClass{"MovingBlock", 2}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        EXPECT_EQ(Eval("type(getmetatable(" + name + ").__call)"), "function");
        EXPECT_EQ(Eval("countFunctions(" + name + ", true)"), std::to_string(c.methods));
        EXPECT_EQ(Eval("type(rawget(" + name + ", '__gc'))"), "function");
        EXPECT_EQ(Eval("type(rawget(" + name + ", 'destroy'))"), "function");
    }
    struct Table {
        const char* name;
        int functions;
    };
    for (const Table& t : {Table{"g_level", 16}, Table{"g_maker", 2}, Table{"g_controls", 5}, Table{"g_player", 16},
                           Table{"g_camera", 13 + 2}})
        EXPECT_EQ(Eval("countFunctions(" + std::string(t.name) + ")"), std::to_string(t.functions)) << t.name;
    EXPECT_EQ(Eval("type(isPlayer) .. type(GetGameColor)"), "functionfunction");

    // 175 method registrations (QuickTimeEventBlock binds three names twice), 85 table
    // functions (g_camera binds one name twice), 2 globals.
    EXPECT_EQ(LuaManager::ptrs.size(), 175u + 85u + 2u);
    EXPECT_EQ(LuaManager::eraseLambdas.size(), 12u) << "ten engine classes and the game's two";

    rig.Close();
    EXPECT_TRUE(LuaManager::ptrs.empty());
    EXPECT_EQ(LuaManager::L, nullptr);
}

}  // namespace
