#include "script/luamemory.h"

#include <cstdlib>
#include <new>

// The GNU C library keeps freed pages for later blocks unless asked; the Windows heap
// gives them back by itself.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/console.h"
#include "script/quitstop.h"

namespace LuaMemory {

namespace {

struct Budget {
    size_t used = 0;
    size_t limit = kLimit;
    // An allocation was refused since the last collection this file ran.
    bool refused = false;
};

// Script code runs inside at least one ProtectedCall; outside, the engine is pushing.
int g_scriptDepth = 0;
unsigned long long g_runs = 0;

void* Allocate(void* data, void* block, size_t oldSize, size_t newSize) {
    Budget* budget = static_cast<Budget*>(data);
    if (newSize == 0) {
        std::free(block);
        budget->used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize) {
        const size_t bound = g_scriptDepth > 0 ? budget->limit : budget->limit + kEngineRoom;
        if (budget->used - oldSize + newSize > bound) {
            budget->refused = true;
            return nullptr;
        }
    }
    void* moved = std::realloc(block, newSize);
    // Lua counts on a shrink never failing: the old block still serves then.
    if (moved == nullptr && newSize <= oldSize) return block;
    if (moved == nullptr) {
        budget->refused = true;
        return nullptr;
    }
    budget->used = budget->used - oldSize + newSize;
    return moved;
}

Budget* BudgetOf(lua_State* L) {
    if (L == nullptr) return nullptr;
    void* data = nullptr;
    return lua_getallocf(L, &data) == &Allocate ? static_cast<Budget*>(data) : nullptr;
}

int CollectAll(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// After a collection of a heap that met its bound: hundreds of megabytes may have been
// freed at once, and they would stay the program's for good.
void GiveBackFreedPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int LogPanic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    OV_LOG("Unprotected Lua error, the program ends: %s", message != nullptr ? message : "(no message)");
    return 0;
}

}  // namespace

lua_State* NewState() {
    Budget* budget = new (std::nothrow) Budget();
    if (budget == nullptr) return nullptr;
    lua_State* L = lua_newstate(&Allocate, budget);
    if (L == nullptr) {
        delete budget;
        return nullptr;
    }
    lua_atpanic(L, &LogPanic);
    return L;
}

void CloseState(lua_State* L) {
    Budget* budget = BudgetOf(L);
    lua_close(L);
    delete budget;
}

size_t InUse(lua_State* L) {
    const Budget* budget = BudgetOf(L);
    return budget != nullptr ? budget->used : 0;
}

size_t Limit(lua_State* L) {
    const Budget* budget = BudgetOf(L);
    return budget != nullptr ? budget->limit : 0;
}

void SetLimit(lua_State* L, size_t bytes) {
    if (Budget* budget = BudgetOf(L)) budget->limit = bytes;
}

unsigned long long Runs() { return g_runs; }

void NoteRun() { ++g_runs; }

bool InScript() { return g_scriptDepth > 0; }

int ProtectedCall(lua_State* L, int nargs, int nresults, int errfunc) {
    if (g_scriptDepth == 0) quitstop::EngineCallBegins();
    ++g_runs;
    ++g_scriptDepth;
    const int status = lua_pcall(L, nargs, nresults, errfunc);
    --g_scriptDepth;
    ++g_runs;
    // Lua 5.1 has no emergency collection: what a refused script built stays until a
    // cycle that may only start beyond the bound, so every later call would fail too.
    // However the error ended (here, caught by the script, raised anew), it goes now.
    Budget* budget = BudgetOf(L);
    if (budget != nullptr && (budget->refused || status == LUA_ERRMEM)) {
        budget->refused = false;
        // Protected (a script's finalizer runs in the collection and may fail), with
        // the engine's room, as a full heap still lets the call itself be made.
        if (lua_cpcall(L, &CollectAll, nullptr) != 0) lua_pop(L, 1);
        GiveBackFreedPages();
    }
    return status;
}

}  // namespace LuaMemory
