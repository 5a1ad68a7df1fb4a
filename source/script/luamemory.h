#pragma once

#include <cstddef>

extern "C" {
#include <lua.h>
}

// The Lua heap's bound. A runaway script meets Lua's own "not enough memory" inside
// its protected call, long before the machine runs out and a C++ allocation ends the
// program. The engine's own pushes between script calls get a little room above the
// bound, so that a full heap does not turn them into an unprotected error.
namespace LuaMemory {

constexpr size_t kLimit = size_t(512) << 20;
constexpr size_t kEngineRoom = size_t(16) << 20;

// A new state on the bounded allocator, with a panic handler that logs; null when
// no memory is left at all.
lua_State* NewState();
// Closes a state made by NewState and frees its bookkeeping.
void CloseState(lua_State* L);

// Bytes the state holds now, and its bound; 0 for a state of another allocator.
size_t InUse(lua_State* L);
size_t Limit(lua_State* L);
// Tests run runaway scripts against a smaller bound.
void SetLimit(lua_State* L, size_t bytes);

// lua_pcall with the bound in force: every script run of the engine goes through here.
int ProtectedCall(lua_State* L, int nargs, int nresults, int errfunc);
// Changes whenever script code may have run: each protected call, nested or not,
// and each call the engine makes otherwise (NoteRun). What the engine read of the
// script side stays true while it is unchanged and no script code is running.
unsigned long long Runs();
void NoteRun();
bool InScript();

}  // namespace LuaMemory
