// The real program, headless, ended the ways a script or the system ends it: an
// exit while it runs, a quit signal during a script that never returns, a reader of
// its output that goes away, a script that makes _G strict. Each time the game closes
// in its order and the process ends with the status it was given; where a script
// holds it where no hook reaches, the watchdog ends it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/app/gamebase.h"
#include "script/luamanager.h"
#include "script/quitstop.h"
#include "support/childprocess.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/logcapture.h"
#include "support/sdlsession.h"

namespace {

namespace fs = std::filesystem;

// The build's game folder with the program linked in and its own main script.
void LayOut(const testkit::TempFolder& dir, const std::string& mainScript) {
    const fs::path from = testkit::GameFolder();
    const fs::path to = dir.Path();
    for (const char* folder : {"engine", "data", "lua"})
        fs::copy(from / folder, to / folder, fs::copy_options::recursive);
    fs::create_directories(to / "saves");
    fs::create_symlink(from / "tolvanu", to / "tolvanu");
    dir.Write("lua/main.lua", mainScript);
}

// Waits for the text in the log file, for a program whose standard output is gone.
bool WaitForFile(const std::string& path, const std::string& text) {
    for (int i = 0; i < 600; ++i) {
        if (testkit::ReadWholeFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A state of the script's own, set up while the main script runs. It is first on the
// stack; the title menu pushed over it pauses it.
std::string WhenPaused(const std::string& body) {
    return "s = LuaGameState()\nfunction s:pause()\n" + body + "\nend\ns:Setup()\n";
}

struct ExitCase {
    const char* name;
    std::string script;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ProgramExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ProgramExitTest, AScriptsExitClosesTheGameAndKeepsItsStatus) {
    testkit::TempFolder dir;
    LayOut(dir, GetParam().script);
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    const int status = game.Wait(60);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 3) << game.Output();
    std::string missing;
    EXPECT_TRUE(
        testkit::InOrder(game.OutputLines(),
                         {"[Lua]: exiting", "[CloseUnlessClosed] The program is exiting before its close: closing now",
                          "[Close] Lua is closed.", "[Close] Quit game"},
                         &missing))
        << missing << "\n"
        << game.Output();
    EXPECT_NE(testkit::ReadWholeFile(dir.File("console.txt")).find("[Close] Quit game\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Exits, ProgramExitTest,
                         testing::Values(ExitCase{"AtStartUp", "g_console.Print('exiting')\nos.exit(3)\n"},
                                         ExitCase{"InAnEvent", WhenPaused("g_console.Print('exiting') os.exit(3)")}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

struct LoopCase {
    const char* name;
    std::string script;
    int signal;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class ProgramLoopTest : public testing::TestWithParam<LoopCase> {};

// The signal only queues a quit event, which a script that never returns would never
// let the loop see: the script is stopped, also where it catches the stop, and the
// program closes as after any quit.
TEST_P(ProgramLoopTest, AQuitSignalStopsAScriptThatNeverReturns) {
    testkit::TempFolder dir;
    LayOut(dir, GetParam().script);
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    ASSERT_TRUE(game.WaitForOutput("[Lua]: looping\n", 60)) << game.Output();
    ASSERT_TRUE(game.Signal(GetParam().signal));
    const int status = game.Wait(60);
    ASSERT_NE(status, -1) << "still running:\n" << game.Output();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    std::string missing;
    EXPECT_TRUE(testkit::InOrder(testkit::SplitLines(game.Output()), {"[Lua]: looping", "[Close] Quit game"}, &missing))
        << missing << "\n"
        << game.Output();
    EXPECT_NE(game.Output().find("the program was asked to quit: the script is stopped"), std::string::npos)
        << game.Output();
}

const std::string kLoop = "g_console.Print('looping')\nlocal n = 0\nwhile true do n = n + 1 end\n";
// Loops that catch every error, the stop among them, and go on.
const std::string kCatchingLoop = "g_console.Print('looping')\nfunction f() while true do pcall(f) end end\nf()\n";
const std::string kCatchingCalls =
    "g_console.Print('looping')\n"
    "local t = Timer()\n"
    "while true do pcall(function() while true do t:Get() end end) end\n";
const std::string kCatchingHandler =
    "g_console.Print('looping')\n"
    "while true do xpcall(function() while true do end end, function(e) return e end) end\n";
const std::string kCatchingCoroutines =
    "g_console.Print('looping')\n"
    "while true do coroutine.resume(coroutine.create(function() while true do end end)) end\n";
// Loops that first take the quit check's hook away, or put a hook of their own there.
const std::string kUnhookedLoop = "debug.sethook()\n" + kLoop;
const std::string kOwnHookLoop = "debug.sethook(function() end, 'l')\n" + kLoop;

INSTANTIATE_TEST_SUITE_P(Loops, ProgramLoopTest,
                         testing::Values(LoopCase{"MainScriptSigterm", kLoop, SIGTERM},
                                         LoopCase{"MainScriptSigint", kLoop, SIGINT},
                                         LoopCase{"EventSigterm", WhenPaused(kLoop), SIGTERM},
                                         LoopCase{"EventSigint", WhenPaused(kLoop), SIGINT},
                                         LoopCase{"PcallInPcallSigterm", kCatchingLoop, SIGTERM},
                                         LoopCase{"PcallInPcallSigint", kCatchingLoop, SIGINT},
                                         LoopCase{"PcallOfEngineCallsSigterm", kCatchingCalls, SIGTERM},
                                         LoopCase{"XpcallSigterm", kCatchingHandler, SIGTERM},
                                         LoopCase{"CoroutinesSigterm", kCatchingCoroutines, SIGTERM},
                                         LoopCase{"PcallInAnEventSigterm", WhenPaused(kCatchingLoop), SIGTERM},
                                         LoopCase{"HookTakenAwaySigterm", kUnhookedLoop, SIGTERM},
                                         LoopCase{"HookOfItsOwnSigint", kOwnHookLoop, SIGINT}),
                         [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

enum class Ending { Stopped, Forced };

struct StuckCase {
    const char* name;
    std::string script;
    // Stopped: the quit stop ends the script and the game closes in its order.
    // Forced: nothing inside the interpreter can, and the watchdog ends the program.
    Ending ending;
};

void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class ProgramQuitTest : public testing::TestWithParam<StuckCase> {};

// Whatever a script is doing, a quit signal ends the program: the scripts that Lua's
// hooks reach are stopped, the rest are ended by the watchdog, which says so in the
// log before the end.
TEST_P(ProgramQuitTest, ASigtermEndsTheProgramWhateverTheScriptDoes) {
    testkit::TempFolder dir;
    LayOut(dir, GetParam().script);
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    ASSERT_TRUE(game.WaitForOutput("[Lua]: looping\n", 60)) << game.Output();
    ASSERT_TRUE(game.Signal(SIGTERM));
    const int status = game.Wait(60);
    ASSERT_NE(status, -1) << "still running:\n" << game.Output();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    const std::string out = game.Output();
    const std::string file = testkit::ReadWholeFile(dir.File("console.txt"));
    if (GetParam().ending == Ending::Stopped) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        EXPECT_NE(out.find("the program was asked to quit: the script is stopped"), std::string::npos) << out;
        EXPECT_NE(out.find("[Close] Quit game"), std::string::npos) << out;
        EXPECT_EQ(out.find("[Watchdog]"), std::string::npos) << out;
    } else {
        EXPECT_EQ(WEXITSTATUS(status), quitstop::kForcedEndStatus) << out;
        EXPECT_NE(out.find("[Watchdog] The program has not closed"), std::string::npos) << out;
        EXPECT_NE(file.find("[Watchdog] The program has not closed"), std::string::npos) << "flushed to the file:\n"
                                                                                      << file;
        EXPECT_EQ(out.find("[Close] Quit game"), std::string::npos) << out;
    }
}

// Each waits where Lua's hooks cannot reach, but the first two.
const std::string kLoadLoop = "g_console.Print('looping')\nwhile true do load(function() while true do end end) end\n";
// A count as large as the script may ask, over instructions that each take a while
// (a microsecond a turn: the count's 2^31 instructions would take minutes).
const std::string kSlowCountedLoop =
    "debug.sethook(function() end, '', 2^31 - 1)\n"
    "local s = string.rep('x', 100000)\n"
    "g_console.Print('looping')\n"
    "while true do string.find(s, 'y', 1, true) end\n";
const std::string kLoopInHook =
    "debug.sethook(function() g_console.Print('looping') while true do end end, 'l')\nlocal n = 0\n";
const std::string kLoopInFinalizer =
    "local p = newproxy(true)\n"
    "getmetatable(p).__gc = function() g_console.Print('looping') while true do end end\n"
    "p = nil\ncollectgarbage()\n";
// Kept to the end: the game's close runs it, when the engine's functions are gone.
const std::string kLoopInFinalizerAtClose =
    "keep = newproxy(true)\n"
    "getmetatable(keep).__gc = function() io.write('finalizing\\n') io.stdout:flush() while true do end end\n"
    "g_console.Print('looping')\n";
const std::string kBacktrackingFind =
    "g_console.Print('looping')\nstring.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')\n";
const std::string kBlockingCall = "g_console.Print('looping')\nos.execute('sleep 1000')\n";

INSTANTIATE_TEST_SUITE_P(Scripts, ProgramQuitTest,
                         testing::Values(StuckCase{"LoadReader", kLoadLoop, Ending::Stopped},
                                         StuckCase{"LargeHookCount", kSlowCountedLoop, Ending::Stopped},
                                         StuckCase{"LoopInOwnHook", kLoopInHook, Ending::Forced},
                                         StuckCase{"LoopInFinalizer", kLoopInFinalizer, Ending::Forced},
                                         StuckCase{"LoopInFinalizerAtClose", kLoopInFinalizerAtClose, Ending::Forced},
                                         StuckCase{"BacktrackingFind", kBacktrackingFind, Ending::Forced},
                                         StuckCase{"BlockingCall", kBlockingCall, Ending::Forced}),
                         [](const testing::TestParamInfo<StuckCase>& info) { return std::string(info.param.name); });

// The first signal was taken (the close has begun and is held in a finalizer): a
// second one ends the program without waiting for the watchdog's time.
TEST(ProgramQuit, ASecondSignalEndsItAtOnce) {
    testkit::TempFolder dir;
    LayOut(dir, kLoopInFinalizerAtClose);
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    ASSERT_TRUE(game.WaitForOutput("[Lua]: looping\n", 60)) << game.Output();
    ASSERT_TRUE(game.Signal(SIGTERM));
    ASSERT_TRUE(game.WaitForOutput("\nfinalizing\n", 60)) << game.Output();
    ASSERT_TRUE(game.Signal(SIGTERM));
    const int status = game.Wait(60);
    ASSERT_NE(status, -1) << "still running:\n" << game.Output();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), quitstop::kForcedEndStatus) << game.Output();
    EXPECT_NE(game.Output().find("[Watchdog] A second quit signal"), std::string::npos) << game.Output();
    EXPECT_EQ(game.Output().find("[Watchdog] The program has not closed"), std::string::npos) << game.Output();
}

// As under "./tolvanu | head -3": the lines after the reader left fail to reach
// standard output, and the program runs on, logging to its file.
TEST(ProgramOutput, AClosedPipeOnStandardOutputIsNotFatal) {
    testkit::TempFolder dir;
    LayOut(dir, "g_console.Print('main script ran')\n");
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    ASSERT_TRUE(game.WaitForOutput("[init] Starting...", 60)) << game.Output();
    game.CloseOutput();
    ASSERT_TRUE(WaitForFile(dir.File("console.txt"), "Orvik started in"));
    ASSERT_TRUE(game.Signal(SIGTERM));
    const int status = game.Wait(60);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string file = testkit::ReadWholeFile(dir.File("console.txt"));
    EXPECT_NE(file.find("[Lua]: main script ran\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Close] Quit game\r\n"), std::string::npos) << file;
}

// A "strict globals" _G raises on every missing name; with the prelude's functions
// removed, the engine's own reads of them must neither raise nor go unnoticed.
TEST(ProgramPrelude, AStrictGlobalTableWithoutThePreludesFunctionsIsOnlyLogged) {
    testkit::TempFolder dir;
    LayOut(dir,
           "MakeState = nil\nClearInstances = nil\nCallFromField = nil\n"
           "setmetatable(_G, {__index = function(_, name) error('no global ' .. tostring(name), 2) end})\n"
           "s = LuaGameState()\ns:Setup()\n");
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    ASSERT_TRUE(game.WaitForOutput("The prelude function CallFromField is missing", 60)) << game.Output();
    ASSERT_TRUE(game.Signal(SIGTERM));
    const int status = game.Wait(60);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    const std::string out = game.Output();
    EXPECT_NE(out.find("[PushPreludeFunction] The prelude function MakeState is missing; the engine calls it no more"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[Close] Quit game"), std::string::npos) << out;
}

struct EngineExitCase {
    const char* name;
    void (*exit)();
    int status;
};

void PanicLua() {
    lua_pushstring(LuaManager::L, "raised outside any protected call");
    lua_error(LuaManager::L);
}

void ExitFive() { std::exit(5); }

void PrintTo(const EngineExitCase& c, std::ostream* os) { *os << c.name; }

class EngineExitDeathTest : public testing::TestWithParam<EngineExitCase> {};

// In a child process: a game with states and scripts running, then the exit.
TEST_P(EngineExitDeathTest, TheGameClosesBeforeTheStaticsGo) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const EngineExitCase& c = GetParam();
    EXPECT_EXIT(
        {
            testkit::EchoConsoleToStderr();
            testkit::TempFolder dir;
            dir.Enter();
            testkit::GameRig rig(StartFlag::Sdl | StartFlag::Screen | StartFlag::Log | StartFlag::Lua);
            rig.behavior.onLoad = [&rig] {
                Game::AddState(rig.Make("A"), -1);
                Game::AddState(rig.Make("B"), -1);
            };
            rig.Start();
            rig.Loop(4);
            c.exit();
        },
        testing::ExitedWithCode(c.status), "\\[Close\\] Quit game");
}

INSTANTIATE_TEST_SUITE_P(Exits, EngineExitDeathTest,
                         testing::Values(EngineExitCase{"LuaPanic", &PanicLua, 1},
                                         EngineExitCase{"PlainExit", &ExitFive, 5}),
                         [](const testing::TestParamInfo<EngineExitCase>& info) {
                             return std::string(info.param.name);
                         });

// The window's close is a quit as a signal is: a close that a script then holds (a
// state's "finish" that never returns, which no signal stops) is ended by the watchdog,
// which says so.
TEST(WatchdogDeathTest, AWindowCloseThatAScriptHoldsIsEnded) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            // The watchdog writes to standard output, which the death test does not read.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            testkit::TempFolder dir;
            dir.Enter();
            dir.Write("lua/main.lua", "s = LuaGameState()\nfunction s:finish() while true do end end\ns:Setup()\n");
            testkit::GameRig rig(StartFlag::Sdl | StartFlag::Lua | StartFlag::Watchdog);
            rig.Start();
            rig.Loop(3);
            testkit::PushQuit();
            rig.Loop(10);
            rig.Close();
        },
        testing::ExitedWithCode(quitstop::kForcedEndStatus), "\\[Watchdog\\] The program has not closed");
}

}  // namespace
