#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <string>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "game/api/registration.h"
#include "game/gamebehavior.h"
#include "game/level/blankstate.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "input/ovinput.h"
#include "script/luainterface.h"
#include "settings/configmanager.h"

// The game's script API from Lua against hand-written C functions doing the same
// (g_player.getPosition, g_controls.KeyPress), and the game's start-up to the title's
// first frame against the same start queueing the blank state.

namespace {

namespace fs = std::filesystem;

// A copy of the built game folder, entered for the run: start-up reads and writes there.
class GameFolderCopy {
public:
    GameFolderCopy() : previous(fs::current_path()) {
        root = fs::temp_directory_path() / ("tolvanu-startup-bench-" + std::to_string(getpid()));
        fs::create_directories(root);
        const fs::path from = TOLVANU_GAME_DIR;
        for (const char* part : {"engine", "data", "lua"}) fs::copy(from / part, root / part, fs::copy_options::recursive);
        for (const char* archive : {"data.krat", "pallet.krat"}) fs::copy_file(from / archive, root / archive);
        fs::create_directories(root / "saves");
        fs::current_path(root);
    }
    ~GameFolderCopy() {
        fs::current_path(previous);
        std::error_code error;
        fs::remove_all(root, error);
    }

private:
    fs::path root;
    fs::path previous;
};

// The floor of g_player.getPosition: the body's corner as a new table {x, y}.
int RawGetPosition(lua_State* L) {
    const GenericPlayer* body = GameLevel::PlayerInstance;
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, body != nullptr ? body->box.x : 0);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, body != nullptr ? body->box.y : 0);
    lua_setfield(L, -2, "y");
    return 1;
}

// The floor of g_controls.KeyPress: the last argument as the action.
int RawKeyPress(lua_State* L) {
    const int bind = static_cast<int>(lua_tonumber(L, -1));
    lua_pushboolean(L, GameLevel::g_input.KeyPress(static_cast<OVKeyBinds>(bind)));
    return 1;
}

class Body : public GenericPlayer {};

// The engine's and the game's script API in a folder of its own, with a body to read.
class GameApiScript {
public:
    GameApiScript() {
        fs::create_directories("lua");
        LuaInterface::Instance()->Startup();
        L = LuaInterface::Instance()->luaState;
        static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
        GameApi::Register(L, &collector);
        // The floors sit in a global table as the bound functions do, so the script's
        // side of each call is the same.
        Run("raw = {}");
        lua_getglobal(L, "raw");
        lua_pushcfunction(L, &RawGetPosition);
        lua_setfield(L, -2, "getPosition");
        lua_pushcfunction(L, &RawKeyPress);
        lua_setfield(L, -2, "KeyPress");
        lua_pop(L, 1);
        body.box = {12, 34, 8, 16};
        GameLevel::PlayerInstance = &body;
        GameLevel::g_input.RegisterInput(ActionUp, InputMethod("keyboard", 0x40000052));
    }
    ~GameApiScript() {
        GameLevel::PlayerInstance = nullptr;
        GameLevel::g_input.clear();
        LuaInterface::Instance()->Close();
    }
    void Run(const char* chunk) {
        if (luaL_dostring(L, chunk) != 0) std::abort();
    }

    lua_State* L = nullptr;
    Body body;
};

constexpr int kCalls = 10000;

void RunCalls(benchmark::State& state, const char* chunk) {
    benchkit::Quiet quiet;
    GameFolderCopy folder;
    GameApiScript script;
    for (auto _ : state) script.Run(chunk);
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_GetPositionBound(benchmark::State& state) {
    RunCalls(state, "for i = 1, 10000 do local p = g_player.getPosition() end");
}
BENCHMARK(BM_GetPositionBound)->Unit(benchmark::kMicrosecond);

void BM_GetPositionFloor(benchmark::State& state) {
    RunCalls(state, "for i = 1, 10000 do local p = raw.getPosition() end");
}
BENCHMARK(BM_GetPositionFloor)->Unit(benchmark::kMicrosecond);

void BM_KeyPressBound(benchmark::State& state) {
    RunCalls(state, "for i = 1, 10000 do local down = g_controls.KeyPress(0) end");
}
BENCHMARK(BM_KeyPressBound)->Unit(benchmark::kMicrosecond);

void BM_KeyPressFloor(benchmark::State& state) {
    RunCalls(state, "for i = 1, 10000 do local down = raw.KeyPress(0) end");
}
BENCHMARK(BM_KeyPressFloor)->Unit(benchmark::kMicrosecond);

// The game's start-up with the blank state where the title would be.
class BlankStart : public DefaultBehavior {
public:
    bool OnLoad() override {
        GameBehavior::PrepareStart();
        Game::AddState(new BlankState(), -1);
        return true;
    }
    void OnClose() override { GameBehavior::GetInstance()->OnClose(); }
};

// What a start and close leave behind, given back after the bench: the frame-rate limits
// the game sets, the screen mapping its window set, its key bindings, the audio flag; headless drivers
// unless the caller chose others (OpenAL reads its choice once, at its first use).
class StartedAndClosed {
public:
    StartedAndClosed() : audioOn(ConfigManager::GetInstance()->IsAudioOn()) {}
    ~StartedAndClosed() {
        GameLevel::g_input.clear();
        ConfigManager::GetInstance()->SetAudio(audioOn);
    }
    StartedAndClosed(const StartedAndClosed&) = delete;
    StartedAndClosed& operator=(const StartedAndClosed&) = delete;

private:
    benchkit::ScopedEnvironment video{"SDL_VIDEODRIVER", "dummy"};
    benchkit::ScopedEnvironment render{"SDL_RENDER_DRIVER", "software"};
    benchkit::ScopedEnvironment audio{"ALSOFT_DRIVERS", "null"};
    benchkit::Kept<int> maxFps{ConfigManager::MaxFps};
    benchkit::Kept<int> minFps{ConfigManager::MinFps};
    benchkit::KeptScreen screen;
    bool audioOn;
};

// Every service, the game's load, then one frame: the first state's Begin; with
// `quit`, the close that follows is measured instead. Each start is a new application
// object, as a new process has; the command line stays empty (no option is read).
void StartToFirstFrame(benchmark::State& state, DefaultBehavior* behavior, bool quit = false) {
    benchkit::Quiet quiet;
    GameFolderCopy folder;
    StartedAndClosed kept;
    for (auto _ : state) {
        if (quit) state.PauseTiming();
        GameLevel::g_input.clear();
        auto game = std::make_unique<Game>();
        game->SetBehavior(behavior);
        game->init("Tolvanu");
        game->Begin();
        game->Run();
        if (quit)
            state.ResumeTiming();
        else
            state.PauseTiming();
        game->Close();
        game.reset();
        if (!quit) state.ResumeTiming();
    }
}

void BM_StartupToTitleFrame(benchmark::State& state) { StartToFirstFrame(state, GameBehavior::GetInstance()); }
BENCHMARK(BM_StartupToTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartupToBlankFrame(benchmark::State& state) {
    static BlankStart blank;
    StartToFirstFrame(state, &blank);
}
BENCHMARK(BM_StartupToBlankFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The quit after the title's first frame: every service's close and SDL's own.
void BM_QuitFromTitleFrame(benchmark::State& state) { StartToFirstFrame(state, GameBehavior::GetInstance(), true); }
BENCHMARK(BM_QuitFromTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
