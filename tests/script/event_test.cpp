/*
 * Checks how an engine event reaches a script object's method and what comes back to C++. Each
 * test opens a Lua session, and all but the unknown-state one file a table under an object's id in
 * __REFS[0]. CallField then gets the object's address, the event name and the arguments, and the
 * answer, the stack depth, the logged lines and the globals set by the script show what happened.
 * The last two tests start the session with the engine's own prelude, to cover a replaced
 * CallFromField and lookups through metatables.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "probe.h"
#include "script/luacaller.h"
#include "support/luasession.h"

using testkit::LuaSession;

namespace {

// A script object filed under the id of `object` in state 0, with the methods of `body`.
void FileScriptObject(LuaSession& script, const void* object, const std::string& body) {
    // The body runs in the same chunk, after the global table exists, so it can define methods on
    // it. A failed assertion here returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(script.Run("scripted = {} " + body));
    lua_getglobal(script.L(), "__REFS");
    // State 0 is the table a null state pointer leads to, which is why the tests pass nullptr as
    // the first argument of CallField.
    lua_rawgeti(script.L(), -1, 0);
    lua_pushnumber(script.L(), LuaManager::IdOf(object));
    lua_getglobal(script.L(), "scripted");
    // With the id and the object pushed, the state's table sits at -3. The raw set takes both off,
    // leaving __REFS and the state's table for the pop below.
    lua_rawset(script.L(), -3);
    lua_pop(script.L(), 2);
}

TEST(CallField, AnswersWithTheTruthOfTheMethodsResult) {
    struct Row {
        const char* body;
        bool answer;
        size_t lines;
    };
    // Lua's truth applies, so 1 counts as true and no result as false. Only the first result
    // matters: "false, true" answers false. A failing method logs two lines, the error and its
    // trace, while a missing method logs none.
    const Row rows[] = {
        {"function scripted:update(dt) return true end", true, 0},
        {"function scripted:update(dt) return 1 end", true, 0},
        {"function scripted:update(dt) end", false, 0},
        {"function scripted:update(dt) return false, true end", false, 0},
        {"", false, 0},
        {"function scripted:update(dt) error('in update') end", false, 2},
        // The engine's own function gone: its call is skipped, and that is said once.
        {"CallFromField = 5", false, 1},
        {"CallFromField = nil", false, 1},
    };
    for (const Row& row : rows) {
        LuaSession script;
        int object = 0;
        FileScriptObject(script, &object, row.body);
        // A value already on the stack stands in for a caller's data. A depth of 1 after the call
        // means that neither a result nor an error message was left above it.
        lua_pushinteger(script.L(), 77);
        EXPECT_EQ(LuaCaller::CallField(nullptr, &object, "update", 1.0f), row.answer) << row.body;
        EXPECT_EQ(lua_gettop(script.L()), 1) << row.body;
        EXPECT_EQ(script.Lines().size(), row.lines) << row.body;
    }
}

TEST(CallField, PassesNumbersPointsAndObjects) {
    LuaSession script;
    script.MakeClass("GameObject", nullptr, nullptr);
    int object = 0;
    TestObject other;
    other.SetX(3);
    // The method stores its arguments in a global for later checks, and its return value tells
    // whether self was the very table that was filed.
    FileScriptObject(script, &object,
                     "function scripted:hit(a, b, p, o) got = {a, b, p.x, p.y, o} return self == scripted end");
    EXPECT_TRUE(LuaCaller::CallField(nullptr, &object, "hit", 2.5f, 7, GenericPoint<float>(4, 5),
                                     static_cast<GameObject*>(&other)));
    EXPECT_EQ(LuaManager::lastCalled, "hit");
    EXPECT_EQ(script.Eval("got[1] .. ',' .. got[2] .. ',' .. got[3] .. ',' .. got[4]"), "2.5,7,4,5");
    // The type field holds the mangled type name, the name's length followed by the name, so this
    // text depends on the compiler's naming scheme.
    EXPECT_EQ(script.Eval("got[5].type"), "10GameObject");
    EXPECT_EQ(script.Eval("getmetatable(got[5]) == GameObject"), "true");
    // Keeping the first instance in a global holds it alive for the identity check after the next
    // call.
    ASSERT_TRUE(script.Run("first = got[5]"));
    // Here the pointer has the derived type, yet the script must receive the same instance as for
    // the base pointer. rawequal compares identity without consulting an __eq metamethod.
    EXPECT_TRUE(LuaCaller::CallField(nullptr, &object, "hit", 0, 0, GenericPoint<float>(), &other));
    EXPECT_EQ(script.Eval("rawequal(first, got[5])"), "true");
    EXPECT_TRUE(LuaCaller::CallField(nullptr, &object, "hit", 0, 0, GenericPoint<float>(),
                                     static_cast<GameObject*>(nullptr)));
    EXPECT_EQ(script.Eval("got[5]"), "nil");
}

TEST(CallField, DoesNothingWithoutTheScriptService) {
    LuaSession script;
    int object = 0;
    FileScriptObject(script, &object, "function scripted:update() called = true return true end");
    // The Lua state itself stays open; just the manager's pointer to it is taken away. It has to
    // be put back before the session is read again and torn down.
    lua_State* kept = LuaManager::L;
    LuaManager::L = nullptr;
    EXPECT_FALSE(LuaCaller::CallField(nullptr, &object, "update", 1.0f));
    LuaManager::L = kept;
    EXPECT_EQ(script.Eval("called"), "nil");
}

TEST(CallField, AnUnknownStateAnswersFalse) {
    LuaSession script;
    int state = 0;
    int object = 0;
    // The address of a local is a state under which nothing was filed in __REFS, so the lookup
    // ends before any object is found.
    EXPECT_FALSE(LuaCaller::CallField(&state, &object, "update", 1.0f));
    EXPECT_EQ(lua_gettop(script.L()), 0);
}

TEST(CallField, FailingEveryFrameDoesNotGrowTheStack) {
    LuaSession script;
    int object = 0;
    FileScriptObject(script, &object, "function scripted:update() error('again') end");
    // One value left behind per failure would add up to a depth of 500 here.
    for (int frame = 0; frame < 500; ++frame) LuaCaller::CallField(nullptr, &object, "update", 1.0f);
    EXPECT_EQ(lua_gettop(script.L()), 0);
    // Ten times in full (error and trace), then the line that says it is counted.
    EXPECT_EQ(script.Lines().size(), 10u * 2 + 1);
}

TEST(CallField, AnEventNamedFromABufferIsTheBuffersTextEachTime) {
    LuaSession script;
    int object = 0;
    FileScriptObject(script, &object, "function scripted:one() return true end function scripted:two() return false end");
    char name[8] = "one";
    // The cast passes a plain pointer instead of an array of known length. All three calls use the
    // same address with different text, so a name remembered by address alone would run the wrong
    // method on the second call.
    EXPECT_TRUE(LuaCaller::CallField(nullptr, &object, static_cast<const char*>(name)));
    std::strcpy(name, "two");
    EXPECT_FALSE(LuaCaller::CallField(nullptr, &object, static_cast<const char*>(name)));
    EXPECT_EQ(LuaManager::lastCalled, "two");
    std::strcpy(name, "one");
    EXPECT_TRUE(LuaCaller::CallField(nullptr, &object, static_cast<const char*>(name)));
}

// Under the engine's own prelude the events run its steps in C; a script that puts
// its own "CallFromField" in place gets every event, and the prelude's back again.
TEST(CallField, AScriptsOwnCallFromFieldGetsTheEventsUntilThePreludesIsBack) {
    LuaSession script(testkit::LuaStart::Engine, std::string());
    int object = 0;
    FileScriptObject(script, &object, "function scripted:move(dx) moved = (moved or 0) + dx return true end");
    struct Row {
        const char* caller;
        bool answer;
        const char* moved;
        const char* seen;
    };
    // The rows share one session and build on each other, so their order matters. Each event that
    // reaches the method adds 2 to moved: 2 after the first row, still 2 when the replacement
    // swallows the event, 4 through the wrapper and 6 at the end.
    const Row rows[] = {
        {"CallFromField = prelude", true, "2", "nil"},
        {"CallFromField = function(s, i, event, dx) seen = event .. dx return false end", false, "2", "move2"},
        {"CallFromField = function(...) seen = select(3, ...) return prelude(...) end", true, "4", "move"},
        {"CallFromField = prelude", true, "6", "nil"},
    };
    // The prelude's function must be saved before the first row, since the rows restore it or call
    // it by this name.
    ASSERT_TRUE(script.Run("prelude = CallFromField"));
    for (const Row& row : rows) {
        // Clearing seen first keeps a value from the previous row from passing for a fresh one.
        ASSERT_TRUE(script.Run(std::string("seen = nil ") + row.caller)) << row.caller;
        EXPECT_EQ(LuaCaller::CallField(nullptr, &object, "move", 2), row.answer) << row.caller;
        EXPECT_EQ(script.Eval("moved"), row.moved) << row.caller;
        EXPECT_EQ(script.Eval("seen"), row.seen) << row.caller;
        EXPECT_EQ(lua_gettop(script.L()), 0) << row.caller;
    }
}

// Under the engine's own prelude an event reads its instance and field as the
// prelude's ordinary reads would: through every table and metamethod on the way,
// with the same answer, and without entering the interpreter when there is no field.
TEST(CallField, UnderThePreludeAnEventFindsWhatThePreludesReadsWould) {
    struct Row {
        const char* name;
        const char* body;  // run once the object is filed as `scripted`
        bool answer;
        bool entered;  // whether the interpreter was entered at all
        const char* got;
        size_t lines;
    };
    // A field that is false is still present, so it is called and fails with two lines; a field
    // that is nil ends the event quietly. An instance that is false counts as absent, so its
    // method does not run.
    const Row rows[] = {
        {"on the instance", "function scripted:move(dx) got = tostring(self == scripted) .. dx return true end", true,
         true, "true2", 0},
        {"two tables up",
         "local kind = {move = function(self, dx) got = tostring(self == scripted) .. dx return 0 end} "
         "setmetatable(scripted, {__index = setmetatable({}, {__index = kind})})",
         true, true, "true2", 0},
        {"behind an __index function",
         "setmetatable(scripted, {__index = function(t, k) got = k return function(self, dx) return dx == 2 end end})",
         true, true, "move", 0},
        {"a callable table", "scripted.move = setmetatable({}, {__call = function(f, self, dx) got = dx return 1 end})",
         true, true, "2", 0},
        {"a field that is false", "scripted.move = false", false, true, "nil", 2},
        {"the first of two results", "function scripted:move() got = 'in' return nil, true end", false, true, "in", 0},
        {"an error", "function scripted:move() got = 'in' error('bad') end", false, true, "in", 2},
        {"no field, a metatable without __index", "setmetatable(scripted, {})", false, false, "nil", 0},
        {"no field, __index a table without it", "setmetatable(scripted, {__index = {other = print}})", false, false,
         "nil", 0},
        {"the instance false in its state",
         "function scripted:move() got = 'in' end for id in pairs(__REFS[0]) do __REFS[0][id] = false end", false,
         false, "nil", 0},
        {"the instance given by its state's __index",
         "function scripted:move(dx) got = 'in' .. dx return true end "
         "local id, kept = next(__REFS[0]) __REFS[0][id] = nil "
         "setmetatable(__REFS[0], {__index = function(t, k) return k == id and kept or nil end})",
         true, true, "in2", 0},
        {"the state's table given by __REFS's __index",
         "function scripted:move(dx) got = 'in' .. dx return true end "
         "local kept = __REFS[0] __REFS[0] = nil setmetatable(__REFS, {__index = function() return kept end})",
         true, true, "in2", 0},
    };
    for (const Row& row : rows) {
        // Some rows change __REFS or its metatables, so each gets a new session.
        LuaSession script(testkit::LuaStart::Engine, std::string());
        int object = 0;
        // The object is filed before the row's body runs, because several bodies rewrite the entry
        // just made.
        FileScriptObject(script, &object, "");
        ASSERT_TRUE(script.Run(row.body)) << row.name;
        // The hook counts calls of Lua and C functions alike. It is set as the chunk's last step,
        // so that the setup above it is not counted.
        ASSERT_TRUE(script.Run("got = nil calls = 0 debug.sethook(function() calls = calls + 1 end, 'c')")) << row.name;
        script.log.Clear();
        // A marker that is no event name proves that the event sets lastCalled even when no method
        // is found.
        LuaManager::lastCalled = "?";
        EXPECT_EQ(LuaCaller::CallField(nullptr, &object, "move", 2), row.answer) << row.name;
        // The hook comes off before Eval, whose own calls would otherwise raise the count.
        lua_sethook(script.L(), nullptr, 0, 0);
        EXPECT_EQ(script.Eval("calls") != "0", row.entered) << row.name;
        EXPECT_EQ(script.Eval("got"), row.got) << row.name;
        EXPECT_EQ(script.Lines().size(), row.lines) << row.name;
        EXPECT_EQ(LuaManager::lastCalled, "move") << row.name;
        EXPECT_EQ(lua_gettop(script.L()), 0) << row.name;
    }
}

}  // namespace
