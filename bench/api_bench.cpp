#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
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

// A pushed state with a LuaObject pool of `slots` slots and the script side
// started, its "__REFS" table made; `chunk` runs once the state is current.
class ObjectFrame {
public:
    explicit ObjectFrame(const std::string& chunk, int slots = kObjects) {
        quiet = new QuietOutput();
        savedFlags = Game::startFlags;
        savedInstance = Game::instance;
        Game::startFlags = 0;
        Game::instance = &g_game;
        world = new World();
        world->GetStatePoolManager()->Register<LuaObject>(slots);
        Game::AddState(world, -1);
        g_game.Run();
        LuaInterface::Instance()->Startup();
        L = LuaInterface::Instance()->luaState;
        const std::string makeState = "MakeState(" + std::to_string(reinterpret_cast<uintptr_t>(world)) + ", 0)";
        if (luaL_dostring(L, makeState.c_str()) != 0 || luaL_dostring(L, chunk.c_str()) != 0) std::abort();
    }
    // 1,500 LuaObjects, each moving its box from its "Update" event, and the same
    // objects as plain tables.
    ObjectFrame() : ObjectFrame(Format(kObjectsScript)) {}
    ~ObjectFrame() {
        world->finished = true;
        g_game.Run();
        LuaInterface::Instance()->Close();
        Game::instance = savedInstance;
        Game::startFlags = savedFlags;
        delete quiet;
    }

    static std::string Format(const char* script) {
        char chunk[2048];
        std::snprintf(chunk, sizeof chunk, script, kObjects, kObjects);
        return chunk;
    }

    World* world;
    lua_State* L;

private:
    QuietOutput* quiet;
    int savedFlags;
    Game* savedInstance;
};

// Each measured step is a function of its own, so that an instruction count
// (valgrind --tool=callgrind --toggle-collect=NAME) can take it alone.
__attribute__((noinline)) void ObjectPass(PoolManager* pools) { pools->Update(0.5f); }

__attribute__((noinline)) void FloorPass(lua_State* L) {
    lua_getglobal(L, "floorFrame");
    lua_pushnumber(L, 0.5);
    if (lua_pcall(L, 1, 0, 0) != 0) std::abort();
}

void BM_ScriptObjectFrame(benchmark::State& state) {
    ScriptFolder folder;
    ObjectFrame frame;
    PoolManager* pools = frame.world->GetStatePoolManager();
    for (auto _ : state) ObjectPass(pools);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_ScriptObjectFrame)->Unit(benchmark::kMicrosecond);

void BM_ScriptObjectFrameFloor(benchmark::State& state) {
    ScriptFolder folder;
    ObjectFrame frame;
    for (auto _ : state) FloorPass(frame.L);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_ScriptObjectFrameFloor)->Unit(benchmark::kMicrosecond);

// What no binding can go below: the same frame as ScriptObjectFrame with the bare
// C API and none of the engine's checks. Each object is an instance table with its
// box as a light userdata, its class a metatable whose "GetX" and "SetX" read and
// write the box; each "Update" is a protected call from C with no error handler.
int BareGetX(lua_State* L) {
    lua_rawgeti(L, 1, 1);
    lua_pushnumber(L, static_cast<const GenericRect<float>*>(lua_touserdata(L, -1))->x);
    return 1;
}

int BareSetX(lua_State* L) {
    lua_rawgeti(L, 1, 1);
    static_cast<GenericRect<float>*>(lua_touserdata(L, -1))->x = static_cast<float>(lua_tonumber(L, 2));
    return 0;
}

__attribute__((noinline)) void BarePass(lua_State* L, int instances) {
    for (int i = 1; i <= kObjects; ++i) {
        lua_rawgeti(L, instances, i);
        lua_getfield(L, -1, "Update");
        lua_insert(L, -2);
        lua_pushnumber(L, 0.5);
        if (lua_pcall(L, 2, 0, 0) != 0) std::abort();
    }
}

void BM_ScriptObjectFrameBareBinding(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    std::vector<GenericRect<float>> boxes(kObjects, GenericRect<float>{0, 0, 1, 1});
    lua_newtable(L);
    const int cls = lua_gettop(L);
    lua_pushcfunction(L, BareGetX);
    lua_setfield(L, cls, "GetX");
    lua_pushcfunction(L, BareSetX);
    lua_setfield(L, cls, "SetX");
    lua_pushvalue(L, cls);
    lua_setfield(L, cls, "__index");
    lua_newtable(L);
    const int instances = lua_gettop(L);
    if (luaL_loadstring(L, "return function(self, dt) self:SetX(self:GetX() + dt) end") != 0 ||
        lua_pcall(L, 0, 1, 0) != 0)
        std::abort();
    const int update = lua_gettop(L);
    for (int i = 0; i < kObjects; ++i) {
        boxes[i].x = static_cast<float>(i);
        lua_newtable(L);
        lua_pushlightuserdata(L, &boxes[i]);
        lua_rawseti(L, -2, 1);
        lua_pushvalue(L, update);
        lua_setfield(L, -2, "Update");
        lua_pushvalue(L, cls);
        lua_setmetatable(L, -2);
        lua_rawseti(L, instances, i + 1);
    }
    for (auto _ : state) BarePass(L, instances);
    state.counters["objects"] = kObjects;
    lua_close(L);
}
BENCHMARK(BM_ScriptObjectFrameBareBinding)->Unit(benchmark::kMicrosecond);

// The whole scripted frame: every object moves its box in "Update" and draws an
// 8 x 8 sprite in "Render", through the update pass, the draw collection and the
// state's draw. The floor runs the same two loops over plain tables, calling the
// same bound draw. "allocs_per_frame" counts the heap allocations of the update
// pass, the draw collection and the draw once the kept draw lists are warm (aim: none).
const char* const kSceneScript = R"lua(
local spr = Sprite("%s")
local function update(self, dt)
    local x = self:GetX() + dt
    if x > 150 then x = 0 end
    self:SetX(x)
end
local function render(self)
    local at = self.at
    at.x = self:GetX()
    at.y = self:GetY()
    spr:Render(at, 0)
end
for i = 1, %d do
    local o = LuaObject(i %% 150, (i * 7) %% 136)
    o.data.forceUpdate = true
    o.data.forceRender = true
    o.at = {x = 0, y = 0}
    o.Update = update
    o.Render = render
end
local function floorUpdate(self, dt)
    local box = self.box
    local x = box.x + dt
    if x > 150 then x = 0 end
    box.x = x
end
local function floorRender(self)
    local at = self.at
    at.x = self.box.x
    at.y = self.box.y
    spr:Render(at, 0)
end
floor = {}
for i = 1, %d do
    floor[i] = {box = {x = i %% 150, y = (i * 7) %% 136, w = 1, h = 1}, at = {x = 0, y = 0},
                Update = floorUpdate, Render = floorRender}
end
function floorFrame(dt)
    for i = 1, #floor do floor[i]:Update(dt) end
    for i = 1, #floor do floor[i]:Render() end
end
)lua";

std::string SceneChunk() {
    const std::string art = benchkit::ArtFile("dot8", 8, 8);
    char chunk[4096];
    std::snprintf(chunk, sizeof chunk, kSceneScript, art.c_str(), kObjects, kObjects);
    return chunk;
}

// The draw pass: the collection, and the draw as the script state and the levels
// make it, one pass over the drawn objects.
__attribute__((noinline)) void ObjectDraw(World* world) {
    ClearDepthMap(world->depthMap);
    world->GetStatePoolManager()->PreRender(world->depthMap);
    const ObjectEventPass pass;
    world->RenderInstances();
}

__attribute__((noinline)) void ObjectUpdateAndDraw(World* world) {
    world->GetStatePoolManager()->Update(0.5f);
    ObjectDraw(world);
}

__attribute__((noinline)) void ObjectScene(World* world, SDL_Renderer* renderer, bool count) {
    if (count) {
        benchkit::Counting counting;
        ObjectUpdateAndDraw(world);
    } else {
        ObjectUpdateAndDraw(world);
    }
    SDL_RenderFlush(renderer);
}

__attribute__((noinline)) void FloorScene(lua_State* L, SDL_Renderer* renderer) {
    FloorPass(L);
    SDL_RenderFlush(renderer);
}

void BM_ScriptSceneFrame(benchmark::State& state) {
    benchkit::Headless headless;
    SDL_Renderer* renderer = headless.renderer;
    ScriptFolder folder;
    ObjectFrame frame(SceneChunk());
    // Warmed up first: the kept draw lists reach their size.
    for (int i = 0; i < 3; ++i) ObjectScene(frame.world, renderer, false);
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        ObjectScene(frame.world, renderer, true);
        ++frames;
    }
    state.counters["objects"] = kObjects;
    benchkit::CountAllocationsPerFrame(state, frames);
}
BENCHMARK(BM_ScriptSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_ScriptSceneFrameFloor(benchmark::State& state) {
    benchkit::Headless headless;
    SDL_Renderer* renderer = headless.renderer;
    ScriptFolder folder;
    ObjectFrame frame(SceneChunk());
    for (auto _ : state) FloorScene(frame.L, renderer);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_ScriptSceneFrameFloor)->Unit(benchmark::kMicrosecond);

// Spawning N LuaObjects whose script defines no "IsDead" into a pool of N free
// slots; between rounds the engine kills them all, so every round starts empty.
void BM_SpawnLuaObjects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ScriptFolder folder;
    ObjectFrame frame("function spawnAll(n) for i = 1, n do LuaObject(i % 150, 0) end end", count);
    PoolManager* pools = frame.world->GetStatePoolManager();
    for (auto _ : state) {
        lua_getglobal(frame.L, "spawnAll");
        lua_pushnumber(frame.L, count);
        if (lua_pcall(frame.L, 1, 0, 0) != 0) std::abort();
        state.PauseTiming();
        for (int slot = 0; slot < pools->GetMaxInstancesGlobal(0); ++slot)
            static_cast<LuaObject*>(pools->GetInstanceGlobal(slot, 0))->Kill();
        lua_gc(frame.L, LUA_GCCOLLECT, 0);
        state.ResumeTiming();
    }
    state.counters["per_spawn"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnLuaObjects)->Arg(375)->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);

// One liveness ask of a live slot as a scan makes it (a spawn's search for a free
// slot, the draw selection), its class without an "IsDead"; the floor makes the bare
// C API reads of the same fields: the instance in the state's table and its own
// "IsDead", its class and the class's "IsDead", the class's metatable and its __index.
std::vector<LuaObject*> LiveObjects(PoolManager* pools) {
    std::vector<LuaObject*> objects;
    for (int slot = 0; slot < pools->GetMaxInstancesGlobal(0); ++slot)
        objects.push_back(static_cast<LuaObject*>(pools->GetInstanceGlobal(slot, 0)));
    return objects;
}

__attribute__((noinline)) int AskPass(const std::vector<LuaObject*>& objects) {
    LuaObject::Search scan;
    int live = 0;
    for (LuaObject* object : objects) live += scan.Dead(*object) ? 0 : 1;
    return live;
}

// A frame of 1,500 live LuaObjects whose class has no "IsDead".
std::string LiveObjectsChunk() { return "for i = 1, " + std::to_string(kObjects) + " do LuaObject(i % 150, 0) end"; }

void CountPerAsk(benchmark::State& state) {
    state.counters["per_ask"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same asks one by one, as the collision scans make them: each walks afresh.
__attribute__((noinline)) int AloneAskPass(const std::vector<LuaObject*>& objects) {
    int live = 0;
    for (LuaObject* object : objects) live += object->IsDead() ? 0 : 1;
    return live;
}

template <int (*Pass)(const std::vector<LuaObject*>&)>
void BM_LiveSlotAsks(benchmark::State& state) {
    ScriptFolder folder;
    ObjectFrame frame(LiveObjectsChunk());
    const std::vector<LuaObject*> objects = LiveObjects(frame.world->GetStatePoolManager());
    const ObjectEventPass pass;
    for (auto _ : state)
        if (Pass(objects) != kObjects) std::abort();
    CountPerAsk(state);
}
BENCHMARK(BM_LiveSlotAsks<AskPass>)->Name("BM_LiveSlotAsk")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveSlotAsks<AloneAskPass>)->Name("BM_LiveSlotAskAlone")->Unit(benchmark::kMicrosecond);

__attribute__((noinline)) int BareAskPass(lua_State* L, int table, const std::vector<lua_Number>& ids, int name,
                                          int index) {
    const int top = lua_gettop(L);
    int live = 0;
    for (const lua_Number id : ids) {
        lua_pushnumber(L, id);
        lua_rawget(L, table);
        lua_pushvalue(L, name);
        lua_rawget(L, top + 1);
        lua_getmetatable(L, top + 1);
        lua_pushvalue(L, index);
        lua_rawget(L, top + 3);
        lua_pushvalue(L, name);
        lua_rawget(L, top + 4);
        lua_getmetatable(L, top + 4);
        lua_pushvalue(L, index);
        lua_rawget(L, top + 6);
        live += lua_isnil(L, top + 2) && lua_isnil(L, top + 5) && lua_isnil(L, top + 7) ? 1 : 0;
        lua_settop(L, top);
    }
    return live;
}

void BM_LiveSlotAskFloor(benchmark::State& state) {
    ScriptFolder folder;
    ObjectFrame frame(LiveObjectsChunk());
    std::vector<lua_Number> ids;
    for (LuaObject* object : LiveObjects(frame.world->GetStatePoolManager()))
        ids.push_back(LuaManager::IdOf(object));
    lua_State* L = frame.L;
    lua_getglobal(L, "__REFS");
    lua_pushnumber(L, LuaManager::IdOf(frame.world));
    lua_rawget(L, -2);
    const int table = lua_gettop(L);
    lua_pushstring(L, "IsDead");
    lua_pushstring(L, "__index");
    for (auto _ : state)
        if (BareAskPass(L, table, ids, table + 1, table + 2) != kObjects) std::abort();
    lua_settop(L, 0);
    CountPerAsk(state);
}
BENCHMARK(BM_LiveSlotAskFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
