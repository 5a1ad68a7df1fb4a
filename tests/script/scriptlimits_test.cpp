// What a broken or hostile script cannot do to the engine: take all memory, fill the
// log with one error, or cut its own running state off from its events.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "core/app/gamebase.h"
#include "script/functionregister.h"
#include "script/luacaller.h"
#include "script/luainterface.h"
#include "script/luamemory.h"
#include "script/quitstop.h"
#include "support/gamerig.h"
#include "support/logcapture.h"
#include "support/luasession.h"
#include "support/resident.h"
#include "support/sanitizer.h"

using testkit::LuaSession;
using testkit::LuaStart;

namespace {

const char* const kRunaway = "t = {} while true do t[#t + 1] = string.rep('x', 1048576) .. #t end";

TEST(LuaHeap, ARunawayScriptMeetsLuasOwnErrorAtTheBound) {
    LuaSession session{LuaStart::Engine};
    lua_State* L = session.L();
    EXPECT_FALSE(session.Run(kRunaway));
    EXPECT_TRUE(session.log.Mentions("Lua error: :c not enough memory")) << "the script's own call reports it";
    EXPECT_LE(LuaMemory::InUse(L), LuaMemory::kLimit + LuaMemory::kEngineRoom);
    EXPECT_GT(LuaMemory::InUse(L), LuaMemory::kLimit - (size_t(4) << 20)) << "what the script holds stays";
    // Once the script lets go, everything works as before.
    ASSERT_TRUE(session.Run("t = nil collectgarbage()"));
    EXPECT_LT(LuaMemory::InUse(L), size_t(4) << 20);
    EXPECT_EQ(session.Eval("#string.rep('y', 1000)"), "1000");
}

TEST(LuaHeap, AfterAMemoryErrorWhatTheCallLeftIsCollected) {
    LuaSession session{LuaStart::Engine};
    lua_State* L = session.L();
    LuaMemory::SetLimit(L, LuaMemory::InUse(L) + (size_t(24) << 20));
    ASSERT_TRUE(
        session.Run("function grow() local t = {} while true do t[#t + 1] = string.rep('x', 65536) .. #t end end"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        lua_getglobal(L, "grow");
        EXPECT_FALSE(LuaManager::Pcall(L, 0, 0, 0));
        EXPECT_LT(LuaMemory::InUse(L), size_t(4) << 20) << "the local table went with the failed call";
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// However a memory error ends, what the failed code built is gone before the engine's
// next call, and that call works: Lua itself would only collect it beyond the bound.
TEST(LuaHeap, WhatARefusedScriptBuiltIsGoneBeforeTheNextCall) {
    const struct {
        const char* name;
        const char* chunk;
        bool fromFile;  // run by LuaInterface::CallScript, as a level's file is
    } cases[] = {
        {"the script catches the error", "local ok = pcall(grow)", false},
        {"the script raises another error", "local ok, e = pcall(grow) error('gave up: ' .. tostring(e))", false},
        {"a file's chunk meets the bound", "grow()", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LuaSession session{LuaStart::Engine};
        lua_State* L = session.L();
        ASSERT_TRUE(session.Run("function grow() local t = {} while true do t[#t + 1] = string.rep('x', 65536) .. #t end end "
                                "function answer(a, b) return b == 'two' end"));
        lua_gc(L, LUA_GCCOLLECT, 0);
        const size_t before = LuaMemory::InUse(L);
        LuaMemory::SetLimit(L, before + (size_t(24) << 20));
        if (c.fromFile)
            LuaInterface::Instance()->CallScript(session.dir.Write("grow.lua", c.chunk), "");
        else
            session.Run(c.chunk);
        EXPECT_LT(LuaMemory::InUse(L), before + (size_t(1) << 20));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(LuaCaller::CallGlobalField(L, "answer", 1, std::string("two")));
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// A full heap held by a script still lets the engine push its next event call: that
// call fails inside its protection instead of ending the program unprotected.
TEST(LuaHeap, TheEngineStillReachesAScriptThatHoldsAFullHeap) {
    LuaSession session{LuaStart::Engine};
    lua_State* L = session.L();
    LuaMemory::SetLimit(L, LuaMemory::InUse(L) + (size_t(24) << 20));
    ASSERT_TRUE(session.Run("function answer(a, b, c) return b == 'two' end"));
    EXPECT_FALSE(session.Run(kRunaway));
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(
            LuaCaller::CallGlobalField(L, "answer", 1, std::string("two"), std::string("three") + std::to_string(i)));
    EXPECT_FALSE(session.Run("t[#t + 1] = string.rep('z', 4 * 1048576)")) << "the script itself still meets the bound";
    EXPECT_EQ(lua_gettop(L), 0);
}

constexpr bool kSanitized = TOLVANU_ASAN;

using testkit::ResidentBytes;

int NoteResident(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(ResidentBytes()));
    return 1;
}

// What a runaway script held is handed back to the system once the bound has stopped it
// and the heap is collected, even with a few of its blocks kept among the freed ones:
// the C library would otherwise keep the freed pages for good.
TEST(LuaHeap, WhatTheBoundStoppedIsGivenBackToTheSystem) {
    constexpr size_t kBound = size_t(256) << 20;
    LuaSession session{LuaStart::Engine};
    lua_State* L = session.L();
    lua_register(L, "resident", &NoteResident);
    // Blocks of some 4 KB, of many lengths (Lua's hash of a long string starts from its
    // length and samples a few of its bytes); one in 256 stays, spread through the heap,
    // as a level keeps some of what it made.
    ASSERT_TRUE(session.Run("kept = {} function grow() local t = {} while true do "
                            "local s = string.rep('x', 3000 + #t % 2000) .. #t t[#t + 1] = s "
                            "if #t % 256 == 0 then kept[#kept + 1] = s peak = resident() end end end"));
    lua_gc(L, LUA_GCCOLLECT, 0);
    LuaMemory::SetLimit(L, LuaMemory::InUse(L) + kBound);
    const size_t before = ResidentBytes();
    EXPECT_FALSE(session.Run("grow()"));
    const size_t after = ResidentBytes();
    const size_t peak = static_cast<size_t>(std::stod(session.Eval("peak")));
    EXPECT_LT(LuaMemory::InUse(L), size_t(8) << 20) << "the heap is collected";
    std::printf("resident %zu MB before, %zu MB at the peak, %zu MB after\n", before >> 20, peak >> 20, after >> 20);
    if (kSanitized) GTEST_SKIP() << "AddressSanitizer keeps freed blocks in quarantine: resident memory says nothing";
    if (before == 0) GTEST_SKIP() << "this system does not tell the process's resident memory";
    EXPECT_GT(peak, before + kBound / 2) << "the script took the memory";
    EXPECT_LT(after, before + (size_t(24) << 20)) << "and it went back";
}

// Lines that start with the text and mention the other.
int Counted(const testkit::LogCapture& log, const std::string& start, const std::string& mention) {
    int count = 0;
    for (const std::string& line : log.Lines())
        if (line.rfind(start, 0) == 0 && line.find(mention) != std::string::npos) ++count;
    return count;
}

// Some 200 failing calls a second must not write 200 error lines a second.
TEST(RepeatedErrors, AreLoggedAFewTimesThenCounted) {
    LuaSession session;
    lua_State* L = session.L();
    ASSERT_TRUE(session.Run("function same() error('the same every time') end function other() error('other') end"));
    session.log.Clear();
    for (int i = 0; i < 5000; ++i) {
        lua_getglobal(L, "same");
        EXPECT_FALSE(LuaManager::Pcall(L, 0, 0, 0));
        if (i < 2) {
            lua_getglobal(L, "other");
            EXPECT_FALSE(LuaManager::Pcall(L, 0, 0, 0));
        }
    }
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(Counted(session.log, "[Pcall] Lua error: :c ", "the same every time"), 10);
    EXPECT_EQ(Counted(session.log, "[Pcall] Trace: ", "the same every time"), 10);
    EXPECT_EQ(
        session.log.Count("[Pcall] This error came 10 times; it is counted from now on, with a line every 1000 times"),
        1);
    for (int count = 1000; count <= 5000; count += 1000)
        EXPECT_EQ(Counted(session.log, "[Pcall] The same error again, " + std::to_string(count) + " times in all: ",
                          "the same every time"),
                  1)
            << count;
    EXPECT_EQ(Counted(session.log, "[Pcall] Lua error: :c ", ": other"), 2)
        << "another error is logged in its own right";
    EXPECT_EQ(session.log.Lines().size(), 10u * 2 + 1 + 5 + 2 * 2);
}

// An error whose text names the frame or an address differs every time; where it comes
// from does not, and that bounds it.
TEST(RepeatedErrors, AreBoundedByWhereTheyComeFromWhateverTheirText) {
    const struct {
        const char* name;
        const char* raise;  // the body of fail(n)
        const char* text;   // in every whole line
    } cases[] = {
        {"the frame in the text", "error('fails at frame ' .. n)", "fails at frame "},
        {"no position in the text", "error(tostring(n), 0)", "Lua error: :c "},
        {"a new table each time", "error({})", ":c table: "},
        {"raised by a C function", "string.rep(nil, n)", "bad argument #1 to 'rep'"},
        {"a runtime error", "local t = nil; return t[n]", "attempt to index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LuaSession session;
        lua_State* L = session.L();
        ASSERT_TRUE(session.Run(std::string("function fail(n)\n") + c.raise + "\nend\n"
                                "function elsewhere(n)\n error('elsewhere ' .. n)\nend"));
        session.log.Clear();
        for (int i = 0; i < 5000; ++i) {
            lua_getglobal(L, "fail");
            lua_pushinteger(L, i);
            EXPECT_FALSE(LuaManager::Pcall(L, 1, 0, 0));
            if (i < 3) {
                lua_getglobal(L, "elsewhere");
                lua_pushinteger(L, i);
                EXPECT_FALSE(LuaManager::Pcall(L, 1, 0, 0));
            }
        }
        EXPECT_EQ(lua_gettop(L), 0);
        int whole = 0;
        for (const std::string& line : session.log.Lines())
            if (line.rfind("[Pcall] Lua error: :c ", 0) == 0 && line.find(c.text) != std::string::npos &&
                line.find("elsewhere") == std::string::npos)
                ++whole;
        EXPECT_EQ(whole, 10);
        EXPECT_EQ(session.log.Count(
                      "[Pcall] This error came 10 times; it is counted from now on, with a line every 1000 times"),
                  1);
        EXPECT_EQ(session.log.CountMentions("[Pcall] The same error again, 5000 times in all: "), 1);
        EXPECT_EQ(Counted(session.log, "[Pcall] Lua error: :c ", "elsewhere"), 3)
            << "another place is counted in its own right";
        EXPECT_EQ(session.log.Lines().size(), 10u * 2 + 1 + 5 + 3 * 2);
    }
}

// The engine's other calls into scripts (a timer, a prepared call, a script file run
// again) bound their errors the same way, each with its own line's start.
TEST(RepeatedErrors, TheEnginesOtherCallsAreBoundedTheSameWay) {
    LuaInterface* lua = LuaInterface::Instance();
    const struct {
        const char* name;
        const char* prefix;  // the call's own line start
        std::function<bool()> fail;
        std::function<bool()> elsewhere;
    } cases[] = {
        {"a script timer", "[Lua error] ", [lua] { return lua->RunTimer("S"); },
         [lua] { return lua->RunTimer("T"); }},
        {"a prepared call", "-- ",
         [lua] {
             lua->LoadPrepareC("S", "timer");
             lua->InsertInt(1);
             return lua->Call();
         },
         [lua] {
             lua->LoadPrepareC("T", "timer");
             return lua->Call();
         }},
        {"a function of a file run each time", "Lua error: ", [lua] { return lua->CallScript("fail.lua", "go"); },
         [lua] { return lua->CallScript("fail.lua", "other"); }},
        {"a file's own chunk", "Lua error: ", [lua] { return lua->CallScript("chunk.lua", ""); },
         [lua] { return lua->CallScript("syntax.lua", ""); }},
        {"a function that is not there", "Lua error: ", [lua] { return lua->CallScript("fail.lua", "missing"); },
         [lua] { return lua->CallScript("fail.lua", "alsomissing"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LuaSession session{LuaStart::Engine};
        session.dir.Write("fail.lua",
                          "calls = (calls or 0) + 1\n"
                          "function go() error('fails at call ' .. calls) end\n"
                          "function other() error('other at ' .. calls) end\n");
        session.dir.Write("chunk.lua", "calls = (calls or 0) + 1\nerror('the chunk fails at call ' .. calls)\n");
        session.dir.Write("syntax.lua", "this is not lua\n");
        ASSERT_TRUE(session.Run("n = 0\n"
                                "SCRIPTS = {s = {timer = function() n = n + 1; error('fails at call ' .. n) end},\n"
                                "           t = {timer = function() error('other at ' .. n) end}}"));
        lua->scriptIds = {{"S", 3}, {"T", 4}};
        lua->scriptKeys = {{3, "s"}, {4, "t"}};
        session.log.Clear();
        for (int i = 0; i < 5000; ++i) {
            EXPECT_FALSE(c.fail());
            if (i < 3) {
                EXPECT_FALSE(c.elsewhere());
            }
        }
        EXPECT_EQ(lua_gettop(session.L()), 0);
        const std::string prefix = c.prefix;
        const std::string counting =
            prefix + "This error came 10 times; it is counted from now on, with a line every 1000 times";
        int whole = 0;
        int others = 0;
        int counted = 0;
        for (const std::string& line : session.Lines()) {
            if (line.rfind(prefix + "The same error again, ", 0) == 0) {
                ++counted;
            } else if (line.rfind(prefix, 0) == 0 && line != counting) {
                const bool other = line.find("other") != std::string::npos ||
                                   line.find("alsomissing") != std::string::npos ||
                                   line.find("syntax.lua") != std::string::npos;
                ++(other ? others : whole);
            }
        }
        EXPECT_EQ(whole, 10);
        EXPECT_EQ(session.log.Count(counting), 1);
        EXPECT_EQ(counted, 5);
        EXPECT_TRUE(session.log.Mentions(prefix + "The same error again, 5000 times in all: "));
        EXPECT_EQ(others, 3) << "another place is counted in its own right";
        EXPECT_EQ(session.Lines().size(), 10u + 1 + 5 + 3) << "nothing else is logged";
    }
}

// The handler that finds the place leaves the error as it was raised, and a call that
// works leaves its results where they were.
TEST(RepeatedErrors, TheirPlaceIsFoundWithoutChangingTheError) {
    LuaSession session;
    lua_State* L = session.L();
    ASSERT_TRUE(session.Run("function deep(n) return 1 + deep(n + 1) end\n"
                            "function pair(a) return a, a * 2 end\n"
                            "function many(...) return ... end"));
    session.log.Clear();
    lua_getglobal(L, "deep");
    lua_pushinteger(L, 1);
    EXPECT_FALSE(LuaManager::Pcall(L, 1, 0, 0));
    EXPECT_TRUE(session.log.Mentions("stack overflow")) << "not an error in the error handling";
    EXPECT_EQ(lua_gettop(L), 0);

    lua_pushstring(L, "below");
    lua_getglobal(L, "pair");
    lua_pushinteger(L, 21);
    ASSERT_TRUE(LuaManager::Pcall(L, 1, 2, 0));
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_STREQ(lua_tostring(L, 1), "below");
    EXPECT_EQ(lua_tointeger(L, 2), 21);
    EXPECT_EQ(lua_tointeger(L, 3), 42);
    lua_settop(L, 0);

    lua_getglobal(L, "many");
    for (int i = 1; i <= 5; ++i) lua_pushinteger(L, i);
    ASSERT_TRUE(LuaManager::Pcall(L, 5, LUA_MULTRET, 0));
    ASSERT_EQ(lua_gettop(L), 5);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(lua_tointeger(L, i), i);
    lua_settop(L, 0);
}

// Once SIGINT or SIGTERM came, a script that would run for ever is stopped.
TEST(QuitSignals, StopARunningScript) {
    // SDL puts its handler only where the default stands.
    std::signal(SIGTERM, SIG_DFL);
    testkit::GameRig rig{StartFlag::Sdl};
    rig.Init();
    LuaSession session{LuaStart::Engine};
    ASSERT_TRUE(session.Run("n = 0 for i = 1, 1000000 do n = n + i end"));
    std::raise(SIGTERM);
    EXPECT_TRUE(quitstop::Signalled());
    EXPECT_FALSE(session.Run("while true do end"));
    EXPECT_TRUE(session.log.Mentions("the program was asked to quit: the script is stopped"));
    SDL_PumpEvents();
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT)) << "the quit event still reaches the frame loop";
}

// A loop of engine calls runs few instructions between them, so the count of
// instructions alone would not stop it for a long while: the calls stop it.
TEST(QuitSignals, StopAScriptThatKeepsCallingTheEngine) {
    std::signal(SIGTERM, SIG_DFL);
    testkit::GameRig rig{StartFlag::Sdl};
    rig.Init();
    LuaSession session{LuaStart::Engine};
    // A slow engine call, as a save that waits on the disk is.
    LambdaRegister(session.L(), "slowCall", [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    std::raise(SIGTERM);
    ASSERT_TRUE(quitstop::Signalled());
    EXPECT_FALSE(session.Run("calls = 0 for i = 1, 200 do slowCall() calls = calls + 1 end"));
    EXPECT_TRUE(session.log.Mentions("the program was asked to quit: the script is stopped"));
    // A second of calls at most: 50 of them.
    EXPECT_LE(std::stoi(session.Eval("calls")), 50);
    // The next call from the engine (a state's "finish" as the game ends) still runs its few calls.
    EXPECT_TRUE(session.Run("slowCall() finished = true"));
    EXPECT_EQ(session.Eval("finished"), "true");
}

// A script's own hook count comes as often as plain Lua brings it, below the quit
// check's count or above it: the check keeps its own count beside it.
TEST(QuitSignals, AScriptsHookCountIsKeptBesideTheCheck) {
    LuaSession session{LuaStart::Engine};
    for (const int count : {1000, quitstop::kCheckInstructions, 250000, 333333}) {
        const std::string chunk = "calls = 0\n"
                                  "debug.sethook(function() calls = calls + 1 end, '', " +
                                  std::to_string(count) +
                                  ")\n"
                                  "for i = 1, 1000000 do end\n"
                                  "debug.sethook()\n";
        lua_State* plain = luaL_newstate();
        luaL_openlibs(plain);
        ASSERT_EQ(luaL_dostring(plain, chunk.c_str()), 0) << lua_tostring(plain, -1);
        lua_getglobal(plain, "calls");
        const std::string expected = std::to_string(lua_tointeger(plain, -1));
        lua_close(plain);
        ASSERT_TRUE(session.Run(chunk)) << session.lastError;
        EXPECT_EQ(session.Eval("calls"), expected) << "count " << count;
    }
}

// A state the game runs is the game's: a script cannot destroy it, or it would stay
// on the stack, deaf to its own events, for good.
TEST(StateOwnership, DestroyOnARunningStateIsRefused) {
    testkit::GameRig rig{StartFlag::Sdl | StartFlag::Screen};
    rig.Init();
    LuaSession session{LuaStart::Engine};
    rig.behavior.onLoad = [&session] {
        EXPECT_TRUE(session.Run(R"lua(
            updates = 0
            s = LuaGameState()
            function s:update()
                updates = updates + 1
                if updates == 2 then self:destroy() end
                if updates == 4 then self.data.canClose = true end
            end
            kept = LuaGameState()
            kept:destroy()
            s:Setup()
        )lua"));
    };
    rig.game.Begin();
    EXPECT_LT(rig.Loop(30), 30) << "the state still hears its events and closes";
    EXPECT_EQ(session.Eval("updates"), "4");
    EXPECT_EQ(
        session.log.Count("[Destroy] The game owns a state that is set up; destroy refused (set canClose to end it)"),
        1)
        << "a state never set up is the script's to destroy";
    rig.Close();
}

}  // namespace
