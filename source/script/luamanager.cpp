#include "script/luamanager.h"

#include <cinttypes>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "script/luamemory.h"

namespace {
const void* GameState() { return Game::GetCurrentState(); }

// An error that comes again (a hook failing every frame, some 200 times a second) is
// logged whole a few times, then only counted, with a line now and then: a broken
// script must not fill the disk with its log. It comes again when its text does, or
// when it comes from the same place, as one whose text names the frame or an address.
class RepeatedErrors {
public:
    static constexpr long long kWhole = 10;
    static constexpr long long kCountEvery = 1000;

    // How often an error like this one has come, this time included. `origin` is
    // empty when the place is not known.
    long long Note(const std::string& text, const std::string& origin) {
        int group = Find(byOrigin, origin);
        if (group < 0) group = Find(byText, text);
        if (group < 0 && counts.size() < kKept) {
            group = static_cast<int>(counts.size());
            counts.push_back(0);
        }
        // Past the table's size every new error shares one count, so that errors of
        // ever new texts from ever new places are bounded as well.
        if (group < 0) return ++elsewhere;
        Remember(byOrigin, origin, group);
        Remember(byText, text, group);
        return ++counts[static_cast<size_t>(group)];
    }
    void Clear() {
        counts.clear();
        byText.clear();
        byOrigin.clear();
        elsewhere = 0;
    }

private:
    using Groups = std::unordered_map<std::string, int>;
    static constexpr size_t kKept = 64;
    static constexpr size_t kKeys = 256;

    static int Find(const Groups& groups, const std::string& key) {
        const auto found = key.empty() ? groups.end() : groups.find(key);
        return found == groups.end() ? -1 : found->second;
    }
    static void Remember(Groups& groups, const std::string& key, int group) {
        if (!key.empty() && groups.size() < kKeys) groups.emplace(key, group);
    }

    std::vector<long long> counts;
    Groups byText;
    Groups byOrigin;
    long long elsewhere = 0;
};

RepeatedErrors& Repeats() {
    static RepeatedErrors repeats;
    return repeats;
}

// Where the error of the engine's failing call was raised: the innermost script line,
// and the function running there (one line may hold several). Set by the error handler
// while the failed code is still on the stack, read once by Failed.
struct ErrorOrigin {
    bool known = false;
    char source[LUA_IDSIZE] = {};
    int line = 0;
    const void* function = nullptr;
};
ErrorOrigin g_origin;

int NoteOrigin(lua_State* L) {
    g_origin = ErrorOrigin();
    lua_Debug frame;
    // Level 0 is this handler; the first script line found going out is the origin. A
    // C function called by the engine itself has none and stands for itself.
    for (int level = 1; lua_getstack(L, level, &frame) != 0; ++level) {
        if (lua_getinfo(L, "Slf", &frame) == 0) break;
        const void* function = lua_topointer(L, -1);
        lua_pop(L, 1);
        if (g_origin.known && frame.currentline < 0) continue;
        g_origin.known = true;
        std::snprintf(g_origin.source, sizeof g_origin.source, "%s", frame.short_src);
        g_origin.line = frame.currentline;
        g_origin.function = function;
        if (frame.currentline >= 0) break;
    }
    // The error value goes on as it came.
    return 1;
}

char g_noterKey = 0;

int StoreNoter(lua_State* L) {
    lua_pushlightuserdata(L, &g_noterKey);
    lua_pushcfunction(L, &NoteOrigin);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

// Puts the handler at `at`; false, the stack unchanged, when it cannot be had.
bool InsertNoter(lua_State* L, int at) {
    if (!lua_checkstack(L, 2)) return false;
    lua_pushlightuserdata(L, &g_noterKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        // Made once a state, protected: the allocation may meet the heap's bound.
        if (lua_cpcall(L, &StoreNoter, nullptr) != 0) {
            lua_pop(L, 1);
            return false;
        }
        lua_pushlightuserdata(L, &g_noterKey);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
    }
    lua_insert(L, at);
    return true;
}

// Where the error came from in the event: its script line and the function there
// (one line may hold several); empty when the place is not known (a memory error runs
// no handler).
std::string OriginKey(const char* event) {
    if (!g_origin.known) return std::string();
    char place[LUA_IDSIZE + 48];
    std::snprintf(place, sizeof place, "%s:%d@%p", g_origin.source, g_origin.line, g_origin.function);
    return std::string(event) + "\n" + place;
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

bool LuaManager::Pcall(lua_State* state, int nargs, int nresults, int errfunc) {
    if (state == nullptr) return false;
    const int base = lua_gettop(state) - nargs - 1;
    const bool noted = errfunc == 0 && InsertNoter(state, base + 1);
    g_origin = ErrorOrigin();
    const int status = LuaMemory::ProtectedCall(state, nargs, nresults, noted ? base + 1 : errfunc);
    if (status != 0) return Failed(state, status, base);
    if (noted) lua_remove(state, base + 1);
    return true;
}

// The lines name the protected call, as its callers know it.
bool LuaManager::Failed(lua_State* L, int status, int base) {
    const std::string message = ToText(L, -1);
    const long long seen =
        Repeats().Note(message.substr(0, 400) + "\n" + lastCalled.c_str(), OriginKey(lastCalled.c_str()));
    g_origin = ErrorOrigin();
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
