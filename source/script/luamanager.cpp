#include "script/luamanager.h"

#include <cinttypes>
#include <cstdio>

#include "core/console.h"
#include "core/gamebase.h"

namespace {
const void* GameState() { return Game::GetCurrentState(); }
}  // namespace

lua_State* LuaManager::L = nullptr;
bool LuaManager::IsDebug = false;
std::string LuaManager::lastCalled = "?";
std::vector<std::function<int(lua_State*)>*> LuaManager::ptrs;
std::vector<std::function<void()>> LuaManager::eraseLambdas;
const void* (*LuaManager::currentState)() = &GameState;

lua_Number LuaManager::IdOf(const void* object) {
    return static_cast<lua_Number>(reinterpret_cast<uintptr_t>(object));
}

lua_Number LuaManager::CurrentStateId() { return IdOf(CurrentState()); }

std::string LuaManager::ToText(lua_State* state, int index) {
    switch (lua_type(state, index)) {
        case LUA_TSTRING:
            return lua_tostring(state, index);
        case LUA_TNUMBER: {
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
            if (lua_pcall(L, 2, 1, 0) == 0) {
                trace = ToText(L, -1);
                found = true;
            }
        }
    }
    lua_settop(L, top);
    return found;
}

bool LuaManager::Pcall(lua_State* L, int nargs, int nresults, int errfunc) {
    if (L == nullptr) return false;
    const int base = lua_gettop(L) - nargs - 1;
    if (lua_pcall(L, nargs, nresults, errfunc) == 0) return true;
    OV_LOG("Lua error: :c %s -> [%s]", ToText(L, -1), lastCalled);
    std::string trace;
    if (Traceback(L, -1, trace)) OV_LOG("Trace: %s", trace.c_str());
    lua_settop(L, base < 0 ? 0 : base);
    return false;
}
