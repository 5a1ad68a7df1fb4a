/*
 * Times two crossings between C++ and Lua: a script reading and writing a C++ float, and C++
 * calling a method of a Lua table. Both benchmarks of a pair run the same Lua loop or make the
 * same number of calls, so the gap between their times is what the engine's route adds. Each
 * benchmark opens its own state with NewState, sets up its objects, runs the timed loop and ends
 * with CloseState, since the state is held in LuaManager's statics.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "objects/gameobject.h"
#include "script/luacaller.h"
#include "script/makeluaobject.h"
#include "script/typeobserver.h"

// Each pair measures one script crossing against the same work written by hand
// with the bare Lua C API, which is the floor.

namespace {

struct Body {
    float speed = 0;
};

// The handler is found as __REFS[state][index] and its method str is called with the handler as
// self. An unknown state, index or method gives false instead of an error.
const char* const kPrelude = R"lua(
__REFS = {[0] = {}}
function CallFromField(state, index, str, ...)
    local refs = __REFS[state]
    if refs == nil then return false end
    local instance = refs[index]
    if instance ~= nil and instance[str] ~= nil then return instance[str](instance, ...) end
    return false
end
)lua";

const void* NoState() { return nullptr; }

lua_State* NewState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kPrelude);
    LuaManager::L = L;
    LuaManager::currentState = &NoState;
    return L;
}

// Must run while the benchmark's local objects still live, because the script's globals refer to
// them until the state is closed.
void CloseState(lua_State* L) {
    lua_close(L);
    LuaManager::L = nullptr;
    LuaCells::Reset();
}

// One pass is one read and one write. A timed iteration makes a million passes, so 1 ms in the
// report is 1 ns a pass.
const char* const kPropertyLoop = "local d = body.data for i = 1, 1000000 do d.speed = d.speed + 1 end";

// Compiles the chunk without running it and keeps the function in the registry, so that RunStored
// times execution alone. lua_setfield consumes the copy and the pop removes the original, which
// leaves the stack level.
void RunChunk(lua_State* L, const char* chunk) {
    luaL_loadstring(L, chunk);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, "bench.chunk");
    lua_pop(L, 1);
}

void RunStored(benchmark::State& state, lua_State* L) {
    for (auto _ : state) {
        lua_getfield(L, LUA_REGISTRYINDEX, "bench.chunk");
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
}

void BM_PropertyThroughDataProxy(benchmark::State& state) {
    lua_State* L = NewState();
    Body body;
    TypeObserver<Body, float>::getAddr()["speed"] = &Body::speed;
    MakeLuaObject<Body>::Make(L, &body, "Body", true);
    lua_setglobal(L, "body");
    RunChunk(L, kPropertyLoop);
    RunStored(state, L);
    benchmark::DoNotOptimize(body.speed);
    CloseState(L);
}
BENCHMARK(BM_PropertyThroughDataProxy)->Unit(benchmark::kMillisecond);

// The floor: a proxy whose metamethods know their one float by heart.
int FloorIndex(lua_State* L) {
    // __self is a raw key of the table, so this lookup does not enter FloorIndex again.
    lua_getfield(L, 1, "__self");
    auto* body = *static_cast<Body**>(lua_touserdata(L, -1));
    if (std::strcmp(lua_tostring(L, 2), "speed") != 0) return 0;
    lua_pushnumber(L, body->speed);
    return 1;
}
int FloorNewindex(lua_State* L) {
    lua_getfield(L, 1, "__self");
    auto* body = *static_cast<Body**>(lua_touserdata(L, -1));
    // The value goes to the C++ body and is not stored in the table. The key stays absent there,
    // so the next access misses too and comes back to the metamethods.
    if (std::strcmp(lua_tostring(L, 2), "speed") == 0) body->speed = static_cast<float>(lua_tonumber(L, 3));
    return 0;
}

void BM_PropertyFloor(benchmark::State& state) {
    lua_State* L = NewState();
    Body body;
    lua_newtable(L);
    lua_newtable(L);
    *static_cast<Body**>(lua_newuserdata(L, sizeof(Body*))) = &body;
    lua_setfield(L, -2, "__self");
    lua_newtable(L);
    lua_pushcfunction(L, FloorIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, FloorNewindex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "data");
    lua_setglobal(L, "body");
    RunChunk(L, kPropertyLoop);
    RunStored(state, L);
    benchmark::DoNotOptimize(body.speed);
    CloseState(L);
}
BENCHMARK(BM_PropertyFloor)->Unit(benchmark::kMillisecond);

constexpr int kEvents = 100000;

// Files the handler as __REFS[0][id], the place CallFromField searches when given state 0.
// lua_rawset takes the id and the handler off the stack, and the last pop removes the two tables.
void FileHandler(lua_State* L, const void* object) {
    luaL_dostring(L, "handler = {} function handler:move(x, y) self.x = x return true end");
    lua_getglobal(L, "__REFS");
    lua_rawgeti(L, -1, 0);
    lua_pushnumber(L, LuaManager::IdOf(object));
    lua_getglobal(L, "handler");
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void BM_EventThroughCallField(benchmark::State& state) {
    lua_State* L = NewState();
    GameObject object;
    FileHandler(L, &object);
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < kEvents; ++i) answered += LuaCaller::CallField(nullptr, &object, "move", 1.5f, 2.5f);
        benchmark::DoNotOptimize(answered);
    }
    CloseState(L);
}
BENCHMARK(BM_EventThroughCallField)->Unit(benchmark::kMillisecond);

// The floor: the same call made with the bare C API.
void BM_EventFloor(benchmark::State& state) {
    lua_State* L = NewState();
    GameObject object;
    FileHandler(L, &object);
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < kEvents; ++i) {
            lua_getglobal(L, "CallFromField");
            lua_pushinteger(L, 0);
            lua_pushnumber(L, LuaManager::IdOf(&object));
            lua_pushstring(L, "move");
            lua_pushnumber(L, 1.5);
            lua_pushnumber(L, 2.5);
            // The five arguments are the state slot, the id, the method name, x and y. The handler
            // returns true, so answered reaches 100,000 in an iteration.
            lua_pcall(L, 5, 1, 0);
            answered += lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        benchmark::DoNotOptimize(answered);
    }
    CloseState(L);
}
BENCHMARK(BM_EventFloor)->Unit(benchmark::kMillisecond);

}  // namespace
