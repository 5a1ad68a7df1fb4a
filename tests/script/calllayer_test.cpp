/*
 * Drives the calls between engine and Lua in both directions and checks what each leaves on the
 * Lua stack and in the log. Engine to script goes through LuaManager::Pcall, directly or by way of
 * CallGlobalField, and a failure there becomes log lines and a false answer. Script to engine goes
 * through the Base and BaseEmpty closures, which run a std::function bound by the session.
 * LuaManager::lastCalled is shared by both directions and supplies the name that the messages
 * show. Many tests put a marker value on the stack first, so that one slot too many or too few
 * shows up.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "script/luacaller.h"
#include "script/quickdebug.h"
#include "support/files.h"
#include "support/luasession.h"

using testkit::LuaSession;

namespace {

// Searching backwards from position 0 can match only there, so this compares the head without
// scanning the rest of the text.
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

struct PcallCase {
    const char* chunk;
    const char* errorLine;
    // Only the beginning is compared, since the stack listing after it depends on the frames that
    // lie above the chunk.
    const char* traceStart;
};

TEST(Pcall, FailureLogsErrorAndTraceAndRestoresTheStack) {
    const PcallCase cases[] = {
        {"error('boom')", "[Pcall] Lua error: :c test:1: boom -> [probe]", "[Pcall] Trace: test:1: boom\nstack traceback:"},
        {"error(12)", "[Pcall] Lua error: :c test:1: 12 -> [probe]", "[Pcall] Trace: test:1: 12\nstack traceback:"},
        {"error(12, 0)", "[Pcall] Lua error: :c 12 -> [probe]", "[Pcall] Trace: 12\nstack traceback:"},
        // The traceback hands values without text back as they are.
        {"error(nil)", "[Pcall] Lua error: :c nil -> [probe]", "[Pcall] Trace: nil"},
        {"error(true)", "[Pcall] Lua error: :c true -> [probe]", "[Pcall] Trace: true"},
        {"local t = nil; t.x = 1", "[Pcall] Lua error: :c test:1: attempt to index local 't' (a nil value) -> [probe]",
         "[Pcall] Trace: test:1: attempt to index"},
    };
    for (const PcallCase& c : cases) {
        LuaSession script;
        // A marker below the call. After the failure it must be the one value left: function,
        // argument, error value and trace are all gone.
        lua_pushinteger(script.L(), 99);
        // The "=" makes Lua use the name as it stands, hence "test:1:" in the messages. error(12,
        // 0) asks for no position, so its text is just 12.
        ASSERT_EQ(luaL_loadbuffer(script.L(), c.chunk, std::strlen(c.chunk), "=test"), 0);
        lua_pushinteger(script.L(), 1);
        LuaManager::lastCalled = "probe";
        EXPECT_FALSE(LuaManager::Pcall(1, 0, 0)) << c.chunk;
        EXPECT_EQ(lua_gettop(script.L()), 1) << c.chunk;
        EXPECT_EQ(lua_tointeger(script.L(), 1), 99);
        ASSERT_EQ(script.Lines().size(), 2u) << c.chunk;
        EXPECT_EQ(script.Lines()[0], c.errorLine);
        EXPECT_TRUE(StartsWith(script.Lines()[1], c.traceStart)) << script.Lines()[1];
    }
}

TEST(Pcall, AnErrorValueWithoutTextIsShownByTypeAndAddress) {
    LuaSession script;
    ASSERT_FALSE(script.Run("error({})"));
    ASSERT_FALSE(script.Lines().empty());
    // The address is the C library's %p: "0x" and hex digits on Linux, bare digits on Windows.
    const std::string line = script.Lines()[0];
    const std::string start = "[Pcall] Lua error: :c table: ";
    ASSERT_TRUE(StartsWith(line, start)) << line;
    std::string address = line.substr(start.size());
    // Cuts at the space before the arrow, so only the address remains.
    address = address.substr(0, address.find(' '));
    if (StartsWith(address, "0x")) address = address.substr(2);
    EXPECT_FALSE(address.empty()) << line;
    EXPECT_EQ(address.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos) << line;
}

TEST(Pcall, SuccessLeavesTheResultsToTheCaller) {
    LuaSession script;
    ASSERT_EQ(luaL_loadstring(script.L(), "return 1 + 1, 'x'"), 0);
    // -1 is LUA_MULTRET: both results stay on the stack, 2 in slot 1 and 'x' in slot 2, and the
    // caller has to pop them.
    EXPECT_TRUE(LuaManager::Pcall(0, -1, 0));
    EXPECT_EQ(lua_gettop(script.L()), 2);
    EXPECT_EQ(lua_tointeger(script.L(), 1), 2);
    EXPECT_TRUE(script.Lines().empty());
}

TEST(Pcall, FailingEveryFrameDoesNotGrowTheStack) {
    LuaSession script;
    for (int frame = 0; frame < 1000; ++frame) {
        // The text is the same in each round, so the log's counting of repeats applies. One
        // leftover slot per failure would show as a top of 1000.
        luaL_loadstring(script.L(), "error('again')");
        LuaManager::Pcall(0, 1, 0);
    }
    EXPECT_EQ(lua_gettop(script.L()), 0);
    // Ten times in full (error and trace), the line that says it is counted from
    // then on, and the count at the thousandth.
    EXPECT_EQ(script.Lines().size(), 10u * 2 + 1 + 1);
}

TEST(Pcall, AReplacedOrMissingTracebackGivesOnlyTheErrorLine) {
    // Four ways for a script to spoil the traceback: one that raises, one that is no function, no
    // debug table, and a strict global table in which even looking up "debug" raises. Fetching the
    // handler must therefore not raise outside a protected call, and the original error must still
    // be reported.
    const char* setups[] = {"debug.traceback = function() error('no trace') end", "debug.traceback = 5",
                            "debug = nil", "setmetatable(_G, {__index = function() error('strict') end}) debug = nil"};
    for (const char* setup : setups) {
        LuaSession script;
        ASSERT_TRUE(script.Run(setup)) << setup;
        EXPECT_FALSE(script.Run("error('boom')"));
        EXPECT_EQ(script.Lines().size(), 1u) << setup;
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}

TEST(Pcall, NullStateIsAFailureWithoutLines) {
    LuaSession script;
    lua_State* kept = LuaManager::L;
    LuaManager::L = nullptr;
    EXPECT_FALSE(LuaManager::Pcall(0, 0, 0));
    // Put back before the session ends, because it closes the state through the manager.
    LuaManager::L = kept;
    EXPECT_TRUE(script.Lines().empty());
}

TEST(CallGlobalField, AnswersTheTruthOfTheResult) {
    struct Case {
        const char* body;
        bool answer;
        size_t lines;
    };
    // Lua's truth decides, not C's: 0 is true, nil, false and no result are false. Of several
    // results the first counts, so 'yes', false answers true. A raised error answers false and
    // leaves the two Pcall lines.
    const Case cases[] = {
        {"return true", true, 0}, {"return 0", true, 0},       {"return nil", false, 0},
        {"return false", false, 0}, {"", false, 0},            {"error('x')", false, 2},
        {"return 'yes', false", true, 0},
    };
    for (const Case& c : cases) {
        LuaSession script;
        ASSERT_TRUE(script.Run(std::string("function onLoad() ") + c.body + " end"));
        // A marker again: the call must remove its own result and leave a top of 1 whether the
        // body returned, returned nothing or raised.
        lua_pushinteger(script.L(), 5);
        EXPECT_EQ(LuaCaller::CallGlobalField(script.L(), "onLoad"), c.answer) << c.body;
        EXPECT_EQ(lua_gettop(script.L()), 1) << c.body;
        EXPECT_EQ(script.Lines().size(), c.lines) << c.body;
        EXPECT_EQ(LuaManager::lastCalled, "onLoad");
    }
}

TEST(CallGlobalField, PassesNumbersBooleansAndStrings) {
    LuaSession script;
    ASSERT_TRUE(script.Run("function onMakeObject(...) got = {...} return true end"));
    // The arguments have five different C++ types, and each has to arrive as the matching Lua
    // value in the same order. 2.5 is exact in a float, so its text has no rounding tail.
    EXPECT_TRUE(LuaCaller::CallGlobalField(script.L(), "onMakeObject", 3, 48, std::string("DeathBlock"), 2.5f, true));
    EXPECT_EQ(script.Eval("got[1] .. ',' .. got[2] .. ',' .. got[3] .. ',' .. got[4] .. ',' .. tostring(got[5])"),
              "3,48,DeathBlock,2.5,true");
}

TEST(CallGlobalField, SkipsMissingFunctionsAndAStoppedService) {
    LuaSession script;
    ASSERT_TRUE(script.Run("notAFunction = 3"));
    // The name must survive the three calls below: a function that is not run must not appear as
    // the last one called. They also log nothing, because scripts may leave out the functions they
    // do not need.
    LuaManager::lastCalled = "before";
    EXPECT_FALSE(LuaCaller::CallGlobalField(script.L(), "missing"));
    EXPECT_FALSE(LuaCaller::CallGlobalField(script.L(), "notAFunction"));
    EXPECT_FALSE(LuaCaller::CallGlobalField(nullptr, "missing"));
    EXPECT_EQ(lua_gettop(script.L()), 0);
    EXPECT_EQ(LuaManager::lastCalled, "before");
    EXPECT_TRUE(script.Lines().empty());
}

TEST(LoadFile, CompilesAFileOrLogsWhyNot) {
    LuaSession script;
    testkit::TempFolder dir;
    const std::string path = dir.Write("loadfile_probe.lua", "loaded = 42\n");
    // Loading only compiles. The chunk waits on top of the stack as a function, and "loaded" gets
    // its value when Pcall runs it.
    ASSERT_TRUE(LuaCaller::LoadFile(script.L(), path));
    EXPECT_TRUE(lua_isfunction(script.L(), -1));
    EXPECT_TRUE(LuaManager::Pcall(0, -1, 0));
    EXPECT_EQ(script.Eval("loaded"), "42");
    std::remove(path.c_str());

    // The same path now names no file. The message Lua pushed is logged and popped, so a failed
    // load leaves the stack as it was.
    EXPECT_FALSE(LuaCaller::LoadFile(script.L(), path));
    EXPECT_EQ(lua_gettop(script.L()), 0);
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_TRUE(StartsWith(script.Lines()[0], "[LoadFile] [Lua error]: cannot open")) << script.Lines()[0];
    EXPECT_FALSE(LuaCaller::LoadFile(nullptr, path));
}

// Adapters for the closures: each records that it ran and what it saw.
struct Recorder {
    // The adapters below capture this, so the counts belong to the object they were built in; a
    // copy of a Recorder would go on counting in the first one.
    int calls = 0;
    int topSeen = -1;
    std::function<int(lua_State*)> pushesSeven = [this](lua_State* L) {
        ++calls;
        topSeen = lua_gettop(L);
        lua_pushinteger(L, 7);
        return 1;
    };
    std::function<int(lua_State*)> pushesNothing = [this](lua_State*) {
        ++calls;
        return 0;
    };
    // The return type is written out because the body only throws, and a lambda without a return
    // statement would be deduced as void.
    std::function<int(lua_State*)> throws = [this](lua_State*) -> int {
        ++calls;
        throw std::runtime_error("bad");
    };
    // A std::function without a target, which differs from a null pointer to one. The closures
    // have to notice both.
    std::function<int(lua_State*)> empty;
};

TEST(Base, RunsTheAdapterOnlyForAnInstanceWithAnEngineObject) {
    LuaSession script;
    Recorder recorder;
    script.Bind("method", &recorder.pushesSeven, &LuaCaller::Base<1>);
    LuaManager::lastCalled = "Probe";
    // A plain table has no "__self", so the adapter is skipped, the script gets nil and one line
    // names the call.
    ASSERT_TRUE(script.Run("plain = method({}, 1)"));
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(script.Eval("plain"), "nil");
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_TRUE(StartsWith(script.Lines()[0],
                           "[Base] [LuaCaller][LUA]could not call function because of an deleted reference[addr "));
    EXPECT_NE(script.Lines()[0].find("] 1 -> Probe"), std::string::npos) << script.Lines()[0];

    // A collected cell handed to a hook as argument 1 is no instance, and no error.
    ASSERT_TRUE(script.Run("hooked = method(newproxy())"));
    EXPECT_EQ(recorder.calls, 0);

    script.log.Clear();
    lua_newtable(script.L());
    // The cell carries a null address and the adapter still runs: what matters to Base here is
    // that "__self" holds a cell.
    LuaCells::Push(script.L(), nullptr, ScriptClassOf<int>());
    lua_setfield(script.L(), -2, "__self");
    lua_setglobal(script.L(), "instance");
    ASSERT_TRUE(script.Run("result = method(instance, 'a', 'b')"));
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.topSeen, 4);  // the instance, two arguments, the pushed "__self"
    EXPECT_EQ(script.Eval("result"), "7");
    EXPECT_TRUE(script.Lines().empty());
}

TEST(Base, ANonIndexableFirstArgumentIsTheScriptsError) {
    LuaSession script;
    Recorder recorder;
    script.Bind("method", &recorder.pushesSeven, &LuaCaller::Base<1>);
    // Reading "__self" from a number or from no value raises inside Lua. The chunk fails, the
    // adapter does not run and Pcall clears the stack.
    EXPECT_FALSE(script.Run("method(5)"));
    EXPECT_FALSE(script.Run("method()"));
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(lua_gettop(script.L()), 0);
}

TEST(BaseEmpty, GivesTheScriptTheValueOnTop) {
    LuaSession script;
    Recorder recorder;
    script.Bind("seven", &recorder.pushesSeven, &LuaCaller::BaseEmpty<1>);
    script.Bind("nothing", &recorder.pushesNothing, &LuaCaller::BaseEmpty<1>);
    // The adapter pushes nothing and returns 0, but BaseEmpty<1> still hands back one value,
    // whatever lies on top. Without arguments that is nil, with (1, 2) it is the last argument, 2.
    // The call counter covers both adapters: one call of seven and three of nothing make 4.
    ASSERT_TRUE(script.Run("a = seven() b = nothing() c = nothing(1, 2) d = select('#', nothing())"));
    EXPECT_EQ(script.Eval("a"), "7");
    EXPECT_EQ(script.Eval("b"), "nil");
    EXPECT_EQ(script.Eval("c"), "2");
    EXPECT_EQ(script.Eval("d"), "1");
    EXPECT_EQ(recorder.calls, 4);
    EXPECT_EQ(LuaCaller::BaseEmpty<1>(nullptr), 0);
}

TEST(Closures, AMissingAdapterRaisesInTheCallingScriptOnce) {
    struct Case {
        const char* method;
        lua_CFunction entry;
    };
    const Case cases[] = {{"Base", &LuaCaller::Base<1>}, {"BaseEmpty", &LuaCaller::BaseEmpty<1>}};
    for (const Case& c : cases) {
        LuaSession script;
        Recorder recorder;
        // Here the pointer to the adapter is null; in the next line the pointer is good but the
        // function behind it has no target.
        script.Bind("nullcell", nullptr, c.entry);
        script.Bind("emptyfunction", &recorder.empty, c.entry);
        for (const char* call : {"nullcell({})", "emptyfunction({})"}) {
            script.log.Clear();
            EXPECT_FALSE(script.Run(call));
            // The closure logs its own line, then raises, and Pcall adds the error line and the
            // trace. A fourth line would mean the error was reported twice.
            ASSERT_EQ(script.Lines().size(), 3u) << call;
            EXPECT_TRUE(StartsWith(script.Lines()[0], std::string("[") + c.method +
                                                        "] [LuaCaller][LUA]could not call closure "));
            EXPECT_NE(script.Lines()[0].find(" because null reference"), std::string::npos);
            EXPECT_NE(script.Lines()[1].find("[LUA]could not call closure "), std::string::npos) << script.Lines()[1];
            EXPECT_TRUE(StartsWith(script.Lines()[1], "[Pcall] Lua error: :c "));
        }
    }
}

TEST(Closures, AnExceptionInAnAdapterStaysOnTheEngineSide) {
    LuaSession script;
    Recorder recorder;
    script.Bind("throws", &recorder.throws, &LuaCaller::BaseEmpty<1>);
    LuaManager::lastCalled = "Throws";
    // The exception is caught before it can unwind through Lua's C frames. The script carries on
    // as if the call had returned, and one line names the function and the reason.
    EXPECT_TRUE(script.Run("x = throws(3)"));
    EXPECT_EQ(recorder.calls, 1);
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_EQ(script.Lines()[0], "[Run] [LUA]Bound function Throws failed: bad");
}

TEST(QuickDebug, NamesTheCallingScriptPosition) {
    LuaSession script;
    std::function<int(lua_State*)> where = [](lua_State* L) {
        LuaManager::lastCalled = "Where";
        QuickDebug::DisplayCurrent(L);
        return 0;
    };
    script.Bind("where", &where, &LuaCaller::BaseEmpty<1>);
    // The chunk name appears with its "@", so the raw source is shown, and the line is that of the
    // call, not of the chunk's start.
    ASSERT_TRUE(script.Run("local a = 1\nwhere()\n", "@levels/probe.lua"));
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_EQ(script.Lines()[0], "At @levels/probe.lua line 2 Where");

    script.log.Clear();
    // Called from C++ with no script running there is no position to report, hence "?" and -1. The
    // name still comes from lastCalled.
    QuickDebug::DisplayCurrent(script.L());
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_EQ(script.Lines()[0], "At ? line -1 Where");

    // A chunk given as text has itself as source: the line is cut, never overrun.
    script.log.Clear();
    // (Built in two steps: GCC 12 sees a false out-of-bounds copy in the sum.)
    std::string chunk(2000, ' ');
    chunk += "where()";
    ASSERT_TRUE(script.Run(chunk, std::string(2000, 'x')));
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_EQ(script.Lines()[0].size(), 399u);
}

TEST(LastCalled, NamesTheInnermostEntry) {
    LuaSession script;
    ASSERT_TRUE(script.Run("function outer() inner() error('late') end function inner() end"));
    std::function<int(lua_State*)> inner = [](lua_State*) {
        LuaManager::lastCalled = "inner";
        return 0;
    };
    // Replaces the empty inner that the script defined, since outer looks the global up when it
    // runs.
    script.Bind("inner", &inner, &LuaCaller::BaseEmpty<1>);
    EXPECT_FALSE(LuaCaller::CallGlobalField(script.L(), "outer"));
    ASSERT_FALSE(script.Lines().empty());
    // A call does not restore the name when it returns. The error is raised in outer, after inner
    // has finished, and is still reported under "inner".
    EXPECT_NE(script.Lines()[0].find("-> [inner]"), std::string::npos) << script.Lines()[0];
}

}  // namespace
