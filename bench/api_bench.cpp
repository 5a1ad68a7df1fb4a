#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/gamebase.h"
#include "core/genericstate.h"
#include "objects/poolmanager.h"
#include "script/luainterface.h"
#include "script/luaobject.h"

// The script side's start-up with every registration, and one script frame of
// 1,500 script objects against the same loop over plain Lua tables (the floor).

namespace {

namespace fs = std::filesystem;

// A working directory with an empty "lua/main.lua", entered for the run.
class ScriptFolder {
public:
    ScriptFolder() : previous(fs::current_path()) {
        root = fs::temp_directory_path() / ("tolvanu-bench-" + std::to_string(getpid()));
        fs::create_directories(root / "lua");
        std::ofstream(root / "lua" / "main.lua") << "";
        fs::current_path(root);
    }
    ~ScriptFolder() {
        fs::current_path(previous);
        std::error_code error;
        fs::remove_all(root, error);
    }

private:
    fs::path root;
    fs::path previous;
};

// The log lines of each start and close would swamp the report.
class QuietOutput {
public:
    QuietOutput() {
        std::fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietOutput() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

void BM_ScriptStartup(benchmark::State& state) {
    ScriptFolder folder;
    QuietOutput quiet;
    LuaInterface* lua = LuaInterface::Instance();
    for (auto _ : state) {
        lua->Startup();
        state.PauseTiming();
        lua->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptStartup)->Unit(benchmark::kMillisecond);

class World : public State {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

constexpr int kObjects = 1500;

const char* const kObjectsScript = R"lua(
for i = 1, %d do
    local o = LuaObject(i, 0)
    o.data.forceUpdate = true
    function o:Update(dt) self:SetX(self:GetX() + dt) end
end
floor = {}
for i = 1, %d do
    local o = {box = {x = i, y = 0, w = 1, h = 1}}
    function o:Update(dt) self.box.x = self.box.x + dt end
    floor[i] = o
end
function floorFrame(dt)
    for i = 1, #floor do
        local o = floor[i]
        o:Update(dt)
    end
end
)lua";

// 1,500 LuaObjects in the pool of a pushed state, each moving its box from its
// "Update" event, and the same objects as plain tables.
class ObjectFrame {
public:
    ObjectFrame() {
        quiet = new QuietOutput();
        savedFlags = Game::startFlags;
        Game::startFlags = 0;
        Game::instance = &g_game;
        world = new World();
        world->GetStatePoolManager()->Register<LuaObject>(kObjects);
        Game::AddState(world, -1);
        g_game.Run();
        LuaInterface::Instance()->Startup();
        L = LuaInterface::Instance()->luaState;
        char chunk[1024];
        std::snprintf(chunk, sizeof chunk, kObjectsScript, kObjects, kObjects);
        const std::string makeState = "MakeState(" + std::to_string(reinterpret_cast<uintptr_t>(world)) + ", 0)";
        if (luaL_dostring(L, makeState.c_str()) != 0 || luaL_dostring(L, chunk) != 0) std::abort();
    }
    ~ObjectFrame() {
        world->finished = true;
        g_game.Run();
        LuaInterface::Instance()->Close();
        Game::instance = nullptr;
        Game::startFlags = savedFlags;
        delete quiet;
    }

    World* world;
    lua_State* L;

private:
    QuietOutput* quiet;
    int savedFlags;
};

void BM_ScriptObjectFrame(benchmark::State& state) {
    ScriptFolder folder;
    ObjectFrame frame;
    PoolManager* pools = frame.world->GetStatePoolManager();
    for (auto _ : state) pools->Update(0.5f);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_ScriptObjectFrame)->Unit(benchmark::kMicrosecond);

void BM_ScriptObjectFrameFloor(benchmark::State& state) {
    ScriptFolder folder;
    ObjectFrame frame;
    for (auto _ : state) {
        lua_getglobal(frame.L, "floorFrame");
        lua_pushnumber(frame.L, 0.5);
        if (lua_pcall(frame.L, 1, 0, 0) != 0) std::abort();
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_ScriptObjectFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
