/*
 * Runs script calls under protection, turns their failures into log lines and defines the static
 * state shared by the engine's script crossings. Pcall passes the call on and hands a nonzero
 * status to Failed, which makes text of the error value, asks ScriptErrors how often it has come,
 * and logs it in full, as a count or not at all. Names noted as missing live in a set here, which
 * ForgetReports empties together with the error counts.
 */
#include "script/luamanager.h"

#include <cstdio>
#include <set>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "script/luamemory.h"
#include "script/scripterrors.h"

namespace {
const void* GameState() { return Game::GetCurrentState(); }

std::set<std::string>& Missing() {
    static std::set<std::string> missing;
    return missing;
}
}  // namespace

lua_State* LuaManager::L = nullptr;
bool LuaManager::IsDebug = false;
bool LuaManager::anyMissing = false;
CalledName LuaManager::lastCalled = "?";
std::vector<std::function<int(lua_State*)>*> LuaManager::ptrs;
std::vector<std::function<void()>> LuaManager::eraseLambdas;
const void* (*LuaManager::currentState)() = &GameState;

lua_Number LuaManager::CurrentStateId() { return IdOf(CurrentState()); }

std::string LuaManager::ToText(lua_State* state, int index) {
    switch (lua_type(state, index)) {
        case LUA_TSTRING:
            return lua_tostring(state, index);
        case LUA_TNUMBER: {
            // lua_tostring turns a number into a string in place, so it works on a copy: the
            // caller's slot stays a number, which matters when it is a key in a lua_next walk.
            lua_pushvalue(state, index);
            std::string text = lua_tostring(state, -1);
            lua_pop(state, 1);
            return text;
        }
        case LUA_TBOOLEAN:
            return lua_toboolean(state, index) ? "true" : "false";
        case LUA_TNIL:
        case LUA_TNONE:
            return "nil";
        default: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%s: %p", lua_typename(state, lua_type(state, index)),
                          lua_topointer(state, index));
            return buffer;
        }
    }
}

bool LuaManager::Traceback(lua_State* L, int message, std::string& trace) {
    const int top = lua_gettop(L);
    // The pushes below would shift a relative index, so it is made absolute first: with 5 values,
    // -1 becomes 5. Pseudo-indices stay as they are.
    if (message < 0 && message > LUA_REGISTRYINDEX) message = top + message + 1;
    bool found = false;
    lua_pushstring(L, "debug");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "traceback");
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, message);
            lua_pushinteger(L, 2);
            // A script may have put its own function there.
            LuaMemory::NoteRun();
            if (lua_pcall(L, 2, 1, 0) == 0) {
                trace = ToText(L, -1);
                found = true;
            }
        }
    }
    lua_settop(L, top);
    return found;
}

void LuaManager::ForgetReports() {
    ScriptErrors::Forget();
    Missing().clear();
    anyMissing = false;
}

bool LuaManager::FirstTimeMissing(const std::string& name, bool missing) {
    if (!missing) {
        Missing().erase(name);
        // The flag must follow the set, since the overload taking a literal skips the look-up
        // while it is false.
        anyMissing = !Missing().empty();
        return false;
    }
    anyMissing = true;
    return Missing().insert(name).second;
}

bool LuaManager::Pcall(lua_State* state, int nargs, int nresults, int errfunc) {
    if (state == nullptr) return false;
    // The slot count below the function and its arguments: 5 values with 2 arguments give 2.
    const int base = lua_gettop(state) - nargs - 1;
    const int status = ScriptErrors::NotedCall(state, nargs, nresults, errfunc);
    return status == 0 || Failed(state, status, base);
}

// The lines name the protected call, as its callers know it.
bool LuaManager::Failed(lua_State* L, int status, int base) {
    using ScriptErrors::kCountEvery;
    using ScriptErrors::kWhole;
    // The text is copied out before the stack is cut, while the error value is still on top.
    const std::string message = ToText(L, -1);
    const long long seen = ScriptErrors::Note(message, lastCalled.c_str());
    if (seen <= kWhole) {
        LogTagged("Pcall", "Lua error: :c %s -> [%s]", message, lastCalled.c_str());
        std::string trace;
        if (Traceback(L, -1, trace)) LogTagged("Pcall", "Trace: %s", trace.c_str());
        if (seen == kWhole)
            LogTagged("Pcall", "This error came %lld times; it is counted from now on, with a line every %lld times",
                      seen, kCountEvery);
    } else if (seen % kCountEvery == 0) {
        LogTagged("Pcall", "The same error again, %lld times in all: %s -> [%s]", seen, message, lastCalled.c_str());
    }
    // lua_settop reads a negative number as relative to the top, so a negative base empties the
    // stack instead.
    lua_settop(L, base < 0 ? 0 : base);
    // What the failed call left unreferenced goes now, so the next call has room.
    if (status == LUA_ERRMEM) lua_gc(L, LUA_GCCOLLECT, 0);
    return false;
}
