#include "script/luamanager.h"

#include <cinttypes>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "script/luamemory.h"

namespace {
const void* GameState() { return Game::GetCurrentState(); }

// An error that comes again word for word (a hook failing every frame, some 200 times
// a second) is logged whole a few times, then only counted, with a line now and then:
// a broken script must not fill the disk with its log.
class RepeatedErrors {
public:
    static constexpr long long kWhole = 10;
    static constexpr long long kCountEvery = 1000;

    // How often the error has come, this time included.
    long long Note(const std::string& error) {
        // Errors that differ every time are not repeats; keep the table small.
        if (counts.size() >= kKept && counts.find(error) == counts.end()) counts.clear();
        return ++counts[error];
    }
    void Clear() { counts.clear(); }

private:
    static constexpr size_t kKept = 64;
    std::unordered_map<std::string, long long> counts;
};

RepeatedErrors& Repeats() {
    static RepeatedErrors repeats;
    return repeats;
}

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

void LuaManager::ForgetReports() {
    Repeats().Clear();
    Missing().clear();
    anyMissing = false;
}

bool LuaManager::FirstTimeMissing(const std::string& name, bool missing) {
    if (!missing) {
        Missing().erase(name);
        anyMissing = !Missing().empty();
        return false;
    }
    anyMissing = true;
    return Missing().insert(name).second;
}

// Its lines name the protected call, as the caller sees it.
// The lines name the protected call, as its callers know it.
bool LuaManager::Failed(lua_State* L, int status, int base) {
    const std::string message = ToText(L, -1);
    const long long seen = Repeats().Note(message.substr(0, 400) + "\n" + lastCalled.c_str());
    if (seen <= RepeatedErrors::kWhole) {
        LogTagged("Pcall", "Lua error: :c %s -> [%s]", message, lastCalled.c_str());
        std::string trace;
        if (Traceback(L, -1, trace)) LogTagged("Pcall", "Trace: %s", trace.c_str());
        if (seen == RepeatedErrors::kWhole)
            LogTagged("Pcall", "This error came %lld times; it is counted from now on, with a line every %lld times",
                      seen, RepeatedErrors::kCountEvery);
    } else if (seen % RepeatedErrors::kCountEvery == 0) {
        LogTagged("Pcall", "The same error again, %lld times in all: %s -> [%s]", seen, message, lastCalled.c_str());
    }
    lua_settop(L, base < 0 ? 0 : base);
    // What the failed call left unreferenced goes now, so the next call has room.
    if (status == LUA_ERRMEM) lua_gc(L, LUA_GCCOLLECT, 0);
    return false;
}
