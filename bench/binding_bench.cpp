/*
 * Times the cost of calling C++ methods from Lua, once through ClassRegister's bindings and once
 * through C functions written straight against the Lua API. Both kinds of state expose a global
 * "mover" and run the same loop strings, so the gap between paired results is the binding's
 * overhead. Each bench builds a state, hands it to Run and ends with CloseState. The live state is
 * also published in LuaManager's statics, so states must follow one another, not overlap.
 */
#include <benchmark/benchmark.h>

#include "script/adapterowner.h"
#include "script/classregister.h"

// Bound methods called from a Lua loop against hand-written lua_CFunctions doing
// the same work, which are the floor.

namespace {

struct Mover {
    float x = 0;
    float y = 0;
    void Move(float dx, float dy) {
        x += dx;
        y += dy;
    }
    GenericRect<float> GetBox() const { return {x, y, 16, 8}; }
};

const void* NoState() { return nullptr; }

lua_State* NewState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "__REFS = {[0] = {}}");
    LuaManager::L = L;
    LuaManager::currentState = &NoState;
    return L;
}

// The references are dropped and collected while the state is still open, since the sweeps and
// finalizers may need it. LuaManager::L is cleared last, and the benchmarks' main compares that
// pointer after each bench.
void CloseState(lua_State* L) {
    luaL_dostring(L, "__REFS = nil collectgarbage()");
    AdapterOwner::Release();
    for (auto& sweep : LuaManager::eraseLambdas) sweep();
    LuaManager::eraseLambdas.clear();
    lua_close(L);
    LuaManager::L = nullptr;
    LuaCells::Reset();
}

// Compiles the chunk once and keeps it in the registry, so parsing stays out of the timing.
// lua_pcall consumes the function it calls, hence the fresh fetch on each pass.
void Run(benchmark::State& state, lua_State* L, const char* loop) {
    luaL_loadstring(L, loop);
    lua_setfield(L, LUA_REGISTRYINDEX, "bench.loop");
    for (auto _ : state) {
        lua_getfield(L, LUA_REGISTRYINDEX, "bench.loop");
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
}

// A million calls per pass make the reported milliseconds read as nanoseconds per call: 50 ms
// means about 50 ns, loop overhead included.
const char* const kMoveLoop = "local m = mover for i = 1, 1000000 do m:Move(0.5, 0.25) end";
const char* const kBoxLoop = "local m = mover local b for i = 1, 1000000 do b = m:GetBox() end";

Mover* NewMover(lua_State*) { return new Mover(); }

lua_State* BoundState(Mover*& mover) {
    lua_State* L = NewState();
    ClassRegister<Mover>::RegisterClassOutside(L, "Mover", &NewMover, nullptr);
    ClassRegister<Mover>::RegisterClassMethod(L, "Mover", "Move", &Mover::Move);
    ClassRegister<Mover>::RegisterClassMethod(L, "Mover", "GetBox", &Mover::GetBox);
    luaL_dostring(L, "mover = Mover()");
    lua_getglobal(L, "mover");
    lua_getfield(L, -1, "__self");
    // Recovers the C++ object that the Lua constructor made, so a bench can read it; it must do so
    // before CloseState.
    mover = LuaCells::As<Mover>(LuaCells::At(L, -1));
    lua_pop(L, 2);
    LuaReferenceCounter<Mover>::Get().Own(mover);
    return L;
}

void BM_BoundVoidMethodTwoFloats(benchmark::State& state) {
    Mover* mover = nullptr;
    lua_State* L = BoundState(mover);
    Run(state, L, kMoveLoop);
    benchmark::DoNotOptimize(mover->x);
    CloseState(L);
}
BENCHMARK(BM_BoundVoidMethodTwoFloats)->Unit(benchmark::kMillisecond);

void BM_BoundRectangleResult(benchmark::State& state) {
    Mover* mover = nullptr;
    lua_State* L = BoundState(mover);
    Run(state, L, kBoxLoop);
    CloseState(L);
}
BENCHMARK(BM_BoundRectangleResult)->Unit(benchmark::kMillisecond);

// The floor: the instance holds its object in "__self"; the methods know their
// class and arguments by heart.
Mover* FloorSelf(lua_State* L) {
    // Argument 1 is the instance table, and its userdata block stores a pointer to the object,
    // hence the double indirection.
    lua_getfield(L, 1, "__self");
    auto* mover = *static_cast<Mover**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return mover;
}

int FloorMove(lua_State* L) {
    Mover* mover = FloorSelf(L);
    if (mover != nullptr)
        mover->Move(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    return 0;
}

int FloorGetBox(lua_State* L) {
    const GenericRect<float> box = FloorSelf(L)->GetBox();
    // Room for four named fields is reserved up front, so filling them never regrows the table.
    lua_createtable(L, 0, 4);
    lua_pushnumber(L, box.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, box.y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, box.w);
    lua_setfield(L, -2, "w");
    lua_pushnumber(L, box.h);
    lua_setfield(L, -2, "h");
    return 1;
}

// The method table is its own "__index", so m:Move misses in the instance and is found there. The
// state only borrows the mover, which must outlive it.
lua_State* FloorState(Mover& mover) {
    lua_State* L = NewState();
    lua_newtable(L);
    lua_pushcfunction(L, FloorMove);
    lua_setfield(L, -2, "Move");
    lua_pushcfunction(L, FloorGetBox);
    lua_setfield(L, -2, "GetBox");
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_newtable(L);
    *static_cast<Mover**>(lua_newuserdata(L, sizeof(Mover*))) = &mover;
    lua_setfield(L, -2, "__self");
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "mover");
    lua_pop(L, 1);
    return L;
}

void BM_FloorVoidMethodTwoFloats(benchmark::State& state) {
    Mover mover;
    lua_State* L = FloorState(mover);
    Run(state, L, kMoveLoop);
    benchmark::DoNotOptimize(mover.x);
    CloseState(L);
}
BENCHMARK(BM_FloorVoidMethodTwoFloats)->Unit(benchmark::kMillisecond);

void BM_FloorRectangleResult(benchmark::State& state) {
    Mover mover;
    lua_State* L = FloorState(mover);
    Run(state, L, kBoxLoop);
    CloseState(L);
}
BENCHMARK(BM_FloorRectangleResult)->Unit(benchmark::kMillisecond);

}  // namespace
