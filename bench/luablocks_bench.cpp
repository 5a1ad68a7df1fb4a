// Script-driven event blocks: 10 and 50 "lua" blocks made by a script, each frame updated
// and drawn as the pools run them (two script events a block: the update and the
// drawing), with the frames per second and the heap allocations per frame; beside it the
// same calls made with a bare lua_pcall, of the blocks' method itself and of the
// prelude's CallFromField that the blocks' path goes through: the floors.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <lua.hpp>
#include <string>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/camera.h"
#include "game/api/registration.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "resources/resourcemanager.h"
#include "script/adapterowner.h"
#include "script/luainterface.h"
#include "script/luamanager.h"

namespace {

namespace fs = std::filesystem;

// Each block counts its frames and moves its sprite offset, through its script object.
const char* const kBlocks = R"lua(
benchBlocks = {}
for i = 1, %d do
    local b = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 16 * i, 64)
    b.frames = 0
    function b:call(dt, event)
        if event == 2 then
            self.frames = self.frames + dt
            if self.frames > 100 then self.frames = 0 end
        end
        return true
    end
    benchBlocks[i] = b
end
)lua";

// The game folder's script side with the game's tables, and a state on the stack whose
// pools hold the blocks; all of it undone at the end.
class LuaBlocks {
public:
    explicit LuaBlocks(int count) : previous(fs::current_path()), startFlags(Game::startFlags) {
        fs::current_path(TOLVANU_GAME_DIR);
        ResourceManager::GetInstance()->Load("data.krat", "tolvanu");
        Game::startFlags = StartFlag::Screen | StartFlag::Lua;
        LuaInterface::Instance()->Startup();
        static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
        GameApi::Register(LuaManager::L, &collector);
        state = new benchkit::BenchState();
        g_game.AddState(state, -1);
        g_game.Run();
        state->GetStatePoolManager()->Register<QuickTimeEventBlock>(count);
        char made[96];
        std::snprintf(made, sizeof made, "if __REFS[%.0f] == nil then MakeState(%.0f, 0) end", LuaManager::IdOf(state),
                      LuaManager::IdOf(state));
        Run(made);
        std::vector<char> chunk(std::string(kBlocks).size() + 16);
        std::snprintf(chunk.data(), chunk.size(), kBlocks, count);
        Run(chunk.data());
        for (GameObject* object : state->GetStatePoolManager()->ScanList(-1))
            if (object != nullptr && !object->IsDead()) blocks.push_back(object);
        GameLevel::PlayerInstance = nullptr;
        Camera::UpdateArea = GenericRect<int>{-100, -100, 100000, 100000};
    }
    ~LuaBlocks() {
        state->finished = true;
        g_game.Run();
        LuaInterface::Instance()->Close();
        Game::startFlags = startFlags;
        ResourceManager::GetInstance()->Erase("tolvanu");
        fs::current_path(previous);
    }
    LuaBlocks(const LuaBlocks&) = delete;
    LuaBlocks& operator=(const LuaBlocks&) = delete;

    bool Run(const char* chunk) {
        if (luaL_dostring(LuaManager::L, chunk) == 0) return true;
        error = lua_tostring(LuaManager::L, -1);
        lua_pop(LuaManager::L, 1);
        return false;
    }

    // One frame as the pools run it: every block's update, then its drawing.
    void Frame() {
        state->GetStatePoolManager()->Update(1.0f);
        for (GameObject* block : blocks) block->Render();
    }

    benchkit::KeptLevel kept;
    benchkit::BenchState* state = nullptr;
    std::vector<GameObject*> blocks;
    std::string error;

private:
    fs::path previous;
    int startFlags;
};

// The time an event takes: two events a block a frame.
benchmark::Counter TimePerEvent(long long frames, int blocks) {
    return benchmark::Counter(static_cast<double>(frames) * 2 * blocks,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LuaBlocksFrame(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    const int count = static_cast<int>(state.range(0));
    LuaBlocks level(count);
    if (!level.error.empty() || static_cast<int>(level.blocks.size()) != count) {
        state.SkipWithError(level.error.empty() ? "the script made too few blocks" : level.error.c_str());
        return;
    }
    // Warm-up: the script's tables and the engine's lists reach their sizes.
    for (int i = 0; i < 200; ++i) level.Frame();
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        benchkit::Counting counting;
        level.Frame();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    benchkit::CountAllocationsPerFrame(state, frames);
    state.counters["events"] = TimePerEvent(frames, count);
}
BENCHMARK(BM_LuaBlocksFrame)->ArgName("blocks")->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// The floor: each block's "call" method called with a bare lua_pcall, as often as the
// frame above calls it, with no engine in between.
void BM_LuaBlocksBareCall(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    const int count = static_cast<int>(state.range(0));
    LuaBlocks level(count);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    lua_State* L = LuaManager::L;
    lua_getglobal(L, "benchBlocks");
    const int table = lua_gettop(L);
    long long frames = 0;
    for (auto _ : state) {
        int answered = 0;
        for (int i = 1; i <= count; ++i) {
            for (int event = 2; event <= 3; ++event) {
                lua_rawgeti(L, table, i);
                lua_getfield(L, -1, "call");
                lua_insert(L, -2);
                lua_pushnumber(L, event == 2 ? 1.0 : 0.0);
                lua_pushnumber(L, event);
                lua_pcall(L, 3, 1, 0);
                answered += lua_toboolean(L, -1);
                lua_pop(L, 1);
            }
        }
        benchmark::DoNotOptimize(answered);
        ++frames;
    }
    lua_settop(L, table - 1);
    state.counters["events"] = TimePerEvent(frames, count);
}
BENCHMARK(BM_LuaBlocksBareCall)->ArgName("blocks")->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// The prelude's own route with no engine in between: its CallFromField with the five
// arguments the block passes (state, block, "call", dt, event), by a bare lua_pcall.
void BM_LuaBlocksBareCallFromField(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    const int count = static_cast<int>(state.range(0));
    LuaBlocks level(count);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    lua_State* L = LuaManager::L;
    const lua_Number stateId = LuaManager::IdOf(level.state);
    long long frames = 0;
    for (auto _ : state) {
        int answered = 0;
        for (GameObject* block : level.blocks) {
            for (int event = 2; event <= 3; ++event) {
                lua_getglobal(L, "CallFromField");
                lua_pushnumber(L, stateId);
                lua_pushnumber(L, LuaManager::IdOf(block));
                lua_pushstring(L, "call");
                lua_pushnumber(L, event == 2 ? 1.0 : 0.0);
                lua_pushnumber(L, event);
                lua_pcall(L, 5, 1, 0);
                answered += lua_toboolean(L, -1);
                lua_pop(L, 1);
            }
        }
        benchmark::DoNotOptimize(answered);
        ++frames;
    }
    state.counters["events"] = TimePerEvent(frames, count);
}
BENCHMARK(BM_LuaBlocksBareCallFromField)->ArgName("blocks")->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
