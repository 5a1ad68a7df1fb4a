// What the game's start-up registers over the engine's script API: its two classes and
// four tables, two functions more in g_camera and two globals, each function of them
// callable from a script, and all of it let go of when scripts close.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/app/gamebase.h"
#include "game/gamebehavior.h"
#include "script/luainterface.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"
#include "support/files.h"
#include "support/gamerig.h"

namespace {

// Works on the manager's own Lua state, the one the started game uses, so it is valid only between
// Start and Close. The value is turned into text before it is popped, which leaves the stack as it
// was.
std::string Eval(const std::string& expression) {
    lua_State* L = LuaManager::L;
    if (luaL_dostring(L, ("return " + expression).c_str()) != 0) return "<error>";
    std::string text = LuaManager::ToText(L, -1);
    lua_pop(L, 1);
    return text;
}

// The error a chunk raises, empty when it ran.
std::string ErrorOf(const std::string& chunk) {
    // Runs the chunk as it stands, without a return in front, so it takes statements where Eval
    // takes one expression.
    lua_State* L = LuaManager::L;
    if (luaL_dostring(L, chunk.c_str()) == 0) return "";
    std::string text = LuaManager::ToText(L, -1);
    lua_pop(L, 1);
    // An error with no text must not look like success, for which the empty string stands.
    return text.empty() ? "<error>" : text;
}

// Both helpers go through a table with pairs and pick out the values that are functions. With
// skipHooks true they pass over __gc and destroy, which the class tables carry beside their
// methods. Left out, skipHooks is nil and everything counts.
const char* const kCounters = R"lua(
function countFunctions(t, skipHooks)
    local n = 0
    for name, value in pairs(t) do
        if type(value) == 'function' and not (skipHooks and (name == '__gc' or name == 'destroy')) then n = n + 1 end
    end
    return n
end
-- The names of a table's functions, each followed by a space.
function functionNames(t, skipHooks)
    local names = ''
    for name, value in pairs(t) do
        if type(value) == 'function' and not (skipHooks and (name == '__gc' or name == 'destroy')) then
            names = names .. name .. ' '
        end
    end
    return names
end
)lua";

// Every function of the game's share by the table or class that holds it (_G for the
// globals), with a call of it that is safe at the title: numbers in range, no body, no
// level, the title's pools. Null: named only. `raises`: the error that call must raise.
struct Binding {
    // The global name under which scripts find the table, put as it is into the Lua text that
    // looks the function up.
    const char* table;
    const char* name;
    // Must be an expression, because the test places it behind "local _ = ".
    const char* call;
    // Part of the message is enough, since the test searches for it. The default lets rows whose
    // call must succeed leave it out.
    const char* raises = nullptr;
};

// The rows run from top to bottom against one running game, so a call works on what the earlier
// ones left. Kill therefore comes last among the calls on block. The names are also compared with
// what the tables really hold: a function newly bound there needs a row here and a higher count in
// the test.
const Binding kBindings[] = {
    {"QuickTimeEventBlock", "GetY", "block:GetY()"},
    {"QuickTimeEventBlock", "GetX", "block:GetX()"},
    {"QuickTimeEventBlock", "IsDead", "block:IsDead()"},
    {"QuickTimeEventBlock", "Register", "block:Register()"},
    {"QuickTimeEventBlock", "Is", "block:Is(0)"},
    {"QuickTimeEventBlock", "SetX", "block:SetX(8)"},
    {"QuickTimeEventBlock", "SetY", "block:SetY(8)"},
    {"QuickTimeEventBlock", "SetWidth", "block:SetWidth(16)"},
    {"QuickTimeEventBlock", "GetWidth", "block:GetWidth()"},
    {"QuickTimeEventBlock", "SetHeight", "block:SetHeight(16)"},
    {"QuickTimeEventBlock", "GetHeight", "block:GetHeight()"},
    {"QuickTimeEventBlock", "SetSprite", "block:SetSprite(Sprite())"},
    {"QuickTimeEventBlock", "SetBox", "block:SetBox({x = 8, y = 8, w = 16, h = 16})"},
    {"QuickTimeEventBlock", "GetBox", "block:GetBox()"},
    {"QuickTimeEventBlock", "Kill", "block:Kill()"},
    {"MovingBlock", "SetDuration", "platform:SetDuration(5)"},
    {"MovingBlock", "GetDuration", "platform:GetDuration(5)"},
    {"g_level", "GetCompletionStatus", "g_level.GetCompletionStatus(1)"},
    {"g_level", "GetHasSave", "g_level.GetHasSave(1)"},
    {"g_level", "LoadFromFile", "g_level.LoadFromFile(1)"},
    {"g_level", "SaveOnFile", "g_level.SaveOnFile(1)"},
    {"g_level", "Reset", "g_level.Reset()"},
    {"g_level", "ResetSave", "g_level.ResetSave(1)"},
    {"g_level", "SetDificulty", "g_level.SetDificulty(1)"},
    {"g_level", "GetDificulty", "g_level.GetDificulty()"},
    {"g_level", "ResetTimer", "g_level.ResetTimer()"},
    {"g_level", "GetTimer", "g_level.GetTimer()"},
    {"g_level", "IsOnDebug", "g_level.IsOnDebug()"},
    {"g_level", "SetLastReplacer", "g_level.SetLastReplacer()"},
    {"g_level", "GetColorReplacer", "g_level.GetColorReplacer(ColorReplacer):destroy()"},
    {"g_level", "SetPallete", "g_level.SetPallete('pallet:1.txt')"},
    // A level of its own would start: its own tests start one.
    {"g_level", "StartLevel", nullptr},
    {"g_level", "SetBackground", "g_level.SetBackground('tolvanu:none.png')"},
    // The title has not begun, so it has no music to hand over.
    {"g_level", "GetTitleBGM", "g_level.GetTitleBGM(Sound)", "null reference"},
    {"g_maker", "MovingBlock", "g_maker.MovingBlock(MovingBlock, 8, 8, 0, 0, 'moving')"},
    {"g_maker", "QuickTimeEventBlock", "g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 8, 8)"},
    {"g_controls", "KeyPress", "g_controls.KeyPress(0)"},
    {"g_controls", "IsKeyDown", "g_controls.IsKeyDown(0)"},
    {"g_controls", "IsKeyUp", "g_controls.IsKeyUp(0)"},
    {"g_controls", "KeyRelease", "g_controls.KeyRelease(0)"},
    {"g_controls", "clear", "g_controls.clear()"},
    {"g_player", "notifyDamage", "g_player.notifyDamage(1)"},
    {"g_player", "Freezee", "g_player.Freezee()"},
    {"g_player", "getPosition", "g_player.getPosition()"},
    {"g_player", "getRect", "g_player.getRect()"},
    {"g_player", "setPosition", "g_player.setPosition({x = 5, y = 6})"},
    {"g_player", "setNoRender", "g_player.setNoRender(false)"},
    {"g_player", "setFreezee", "g_player.setFreezee(false)"},
    {"g_player", "setJump", "g_player.setJump(0)"},
    {"g_player", "isOnDash", "g_player.isOnDash()"},
    {"g_player", "SetLives", "g_player.SetLives(g_player.GetLives())"},
    {"g_player", "GetLives", "g_player.GetLives()"},
    {"g_player", "GetFloppy", "g_player.GetFloppy()"},
    {"g_player", "GetSavedStorage", "g_player.GetSavedStorage(0)"},
    {"g_player", "SetSavedStorage", "g_player.SetSavedStorage(0, 0)"},
    {"g_player", "GetStorage", "g_player.GetStorage(0)"},
    {"g_player", "SetStorage", "g_player.SetStorage(0, 0)"},
    {"g_camera", "Initiate", "g_camera.Initiate()"},
    {"g_camera", "GetBox", "g_camera.GetBox()"},
    {"g_camera", "GetPosition", "g_camera.GetPosition()"},
    {"g_camera", "SetSpeed", "g_camera.SetSpeed(g_camera.GetSpeed())"},
    {"g_camera", "GetSpeed", "g_camera.GetSpeed()"},
    {"g_camera", "SetSmooth", "g_camera.SetSmooth(false)"},
    {"g_camera", "Resize", "g_camera.Resize({x = 160, y = 144})"},
    {"g_camera", "UpdateByPos", "g_camera.UpdateByPos(0, 0, 160, 144)"},
    {"g_camera", "UnlockLimits", "g_camera.UnlockLimits()"},
    {"g_camera", "SetFollowRect", "g_camera.SetFollowRect(0, 0, 16, 16)"},
    {"g_camera", "SetFollowRectPos", "g_camera.SetFollowRectPos(0, 0)"},
    {"g_camera", "SetFollowOnRect", "g_camera.SetFollowOnRect(false)"},
    {"g_camera", "SetFollowOnObject", "g_camera.SetFollowOnObject(nil, false)"},
    {"g_camera", "SetFollowPlayer", "g_camera.SetFollowPlayer(false)"},
    {"g_camera", "isInsideUpdate", "g_camera.isInsideUpdate({x = 0, y = 0, w = 1, h = 1})"},
    {"_G", "isPlayer", "isPlayer(nil)"},
    {"_G", "GetGameColor", "GetGameColor(1)"},
};

// Starts the game as the program does, compares the script tables first by number and then by
// name, calls what can be called, and closes. The order matters: the helpers need the Lua state,
// and the calls need the two objects made just before them.
TEST(GameRegistration, AddsTheGamesShareToTheEnginesScriptApi) {
    // An array and not a literal, because argv points to characters that may be changed.
    char program[] = "./tolvanu";
    char* argv[] = {program};
    ConfigManager::GetInstance()->RegisterArgs(1, argv);
    // Calls such as g_level.SaveOnFile write files, so the working folder is a temporary one. It
    // is declared before the rig and so outlives it.
    testkit::TempFolder folder;
    folder.Enter();
    testkit::GameRig rig(StartFlag::Sdl | StartFlag::Screen | StartFlag::Lua);
    // Set before Start, so that the start-up runs with the game's behavior and registers the
    // game's share.
    rig.game.SetBehavior(GameBehavior::GetInstance());
    rig.Start();
    // Without a Lua state every later check would work on a null pointer, so the test ends here.
    ASSERT_NE(LuaManager::L, nullptr);
    ASSERT_EQ(luaL_dostring(LuaManager::L, kCounters), 0);

    const char* const engineClasses[] = {"Stopwatch",  "Timer",      "Sound",        "ColorReplacer",
                                         "Text",       "Sprite",     "CustomFont",   "LuaObject",
                                         "LuaGameState", "GameObject", "LuaUi"};
    for (const char* name : engineClasses) EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "table") << name;
    struct GameClass {
        const char* name;
        // The count leaves out __gc and destroy, which are asked for on their own below.
        int methods;
    };
    for (const GameClass& c : {GameClass{"QuickTimeEventBlock", 15}, GameClass{"MovingBlock", 2}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // A class is a table, and calling it as QuickTimeEventBlock(8, 8) works through __call in
        // its metatable.
        EXPECT_EQ(Eval("type(getmetatable(" + name + ").__call)"), "function");
        EXPECT_EQ(Eval("countFunctions(" + name + ", true)"), std::to_string(c.methods));
        // rawget does not follow the metatable, so the entry has to be in the class itself and
        // cannot be inherited.
        EXPECT_EQ(Eval("type(rawget(" + name + ", '__gc'))"), "function");
        EXPECT_EQ(Eval("type(rawget(" + name + ", 'destroy'))"), "function");
    }
    struct Table {
        const char* name;
        int functions;
    };
    // Counted without skipHooks, so a hook put into one of these tables would raise its number. In
    // g_camera the engine's 13 functions and the game's 2 share one table, which gives 15.
    for (const Table& t : {Table{"g_level", 17}, Table{"g_maker", 2}, Table{"g_controls", 5}, Table{"g_player", 16},
                           Table{"g_camera", 13 + 2}})
        EXPECT_EQ(Eval("countFunctions(" + std::string(t.name) + ")"), std::to_string(t.functions)) << t.name;
    EXPECT_EQ(Eval("type(isPlayer) .. type(GetGameColor)"), "functionfunction");

    // Each function of the game's share is there under its name and reaches its binding
    // from a script: an event block and a platform made in the title's pools take the
    // class methods. Nothing else is bound in the game's tables and classes.
    ASSERT_EQ(ErrorOf("block = QuickTimeEventBlock(8, 8) platform = MovingBlock(8, 8, 'moving')"), "");
    // A full pool gives nil without raising an error, so the empty error text above does not prove
    // that the objects exist.
    ASSERT_EQ(Eval("type(block) .. type(platform)"), "tabletable");
    // Collects the names that the rows give for each table. As sets they compare equal whatever
    // order pairs visits the entries in.
    std::map<std::string, std::set<std::string>> named;
    for (const Binding& b : kBindings) {
        SCOPED_TRACE(std::string(b.table) + "." + b.name);
        // Noted before the row can be skipped, so a function that is named only, such as
        // StartLevel, still counts as expected.
        named[b.table].insert(b.name);
        EXPECT_EQ(Eval("type(rawget(" + std::string(b.table) + ", '" + b.name + "'))"), "function");
        if (b.call == nullptr) continue;
        // A call alone may be a statement in Lua, but a general expression may not. The assignment
        // makes either one valid, and a call without a result leaves nil.
        const std::string error = ErrorOf(std::string("local _ = ") + b.call);
        if (b.raises == nullptr) {
            EXPECT_EQ(error, "");
        } else {
            // If the call raises nothing, the text is empty, the search finds nothing and the
            // check fails, as it should.
            EXPECT_NE(error.find(b.raises), std::string::npos) << error;
        }
    }
    for (const auto& [table, names] : named) {
        // The global table also holds Lua's library, the classes and the helpers above, so its
        // full list of names would never match.
        if (table == "_G") continue;
        // The names come back in one string separated by spaces, and the stream iterator splits
        // them. Comparing whole sets catches a missing name as well as one too many.
        std::istringstream found(Eval("functionNames(" + table + ", true)"));
        EXPECT_EQ(std::set<std::string>(std::istream_iterator<std::string>(found), {}), names) << table;
    }
    EXPECT_EQ(LuaManager::eraseLambdas.size(), 12u) << "ten engine classes and the game's two";

    // Closed by hand so that the result can be looked at while the rig still exists. Eval and
    // ErrorOf must not be called from here on, because the state they use is gone.
    rig.Close();
    EXPECT_TRUE(LuaManager::ptrs.empty());
    EXPECT_EQ(LuaManager::L, nullptr);
}

}  // namespace
