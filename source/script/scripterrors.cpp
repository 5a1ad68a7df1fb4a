#include "script/scripterrors.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "core/orvik.h"
#include "script/luamemory.h"

namespace ScriptErrors {

namespace {

orvik::outstream out;

class RepeatedErrors {
public:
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
// and the function running there (one line may hold several), also named by the line
// it was defined on, which stays when its file is run again and makes a new closure.
// Set by the handler while the failed code is still on the stack, read once by Note.
struct ErrorOrigin {
    bool known = false;
    char source[LUA_IDSIZE] = {};
    int line = 0;
    int defined = 0;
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
        g_origin.defined = frame.linedefined;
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

}  // namespace

bool PushNoter(lua_State* L) {
    if (!lua_checkstack(L, 2)) return false;
    lua_pushlightuserdata(L, &g_noterKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    // Made once a state, protected: the allocation may meet the heap's bound.
    if (lua_cpcall(L, &StoreNoter, nullptr) != 0) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushlightuserdata(L, &g_noterKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

namespace {

// Puts the handler at `at`; false, the stack unchanged, when it cannot be had.
bool InsertNoter(lua_State* L, int at) {
    if (!PushNoter(L)) return false;
    lua_insert(L, at);
    return true;
}

// Where the error came from in the event; empty when the place is not known (a
// memory error runs no handler, a file that does not load runs nothing).
std::string OriginKey(const std::string& event, Place by) {
    if (!g_origin.known) return std::string();
    char place[LUA_IDSIZE + 64];
    if (by == Place::Function)
        std::snprintf(place, sizeof place, "%s:%d@%p", g_origin.source, g_origin.line, g_origin.function);
    else
        std::snprintf(place, sizeof place, "%s:%d:%d", g_origin.source, g_origin.line, g_origin.defined);
    return event + "\n" + place;
}

}  // namespace

int NotedCall(lua_State* L, int nargs, int nresults, int errfunc) {
    // The handler writes the whole record; until it runs, the place is not known.
    g_origin.known = false;
    if (errfunc != 0) return LuaMemory::ProtectedCall(L, nargs, nresults, errfunc);
    const int base = lua_gettop(L) - nargs - 1;
    const bool noted = InsertNoter(L, base + 1);
    const int status = LuaMemory::ProtectedCall(L, nargs, nresults, noted ? base + 1 : 0);
    if (noted) lua_remove(L, base + 1);
    return status;
}

long long Note(const std::string& message, const std::string& event, Place by) {
    const long long seen = Repeats().Note(message.substr(0, 400) + "\n" + event, OriginKey(event, by));
    g_origin = ErrorOrigin();
    return seen;
}

void LogBounded(const std::string& prefix, const std::string& message, const std::string& event, Place by) {
    const long long seen = Note(message, event, by);
    if (seen <= kWhole) {
        out << (prefix + message + "\n");
        if (seen == kWhole)
            out << (prefix + "This error came " + std::to_string(seen) +
                    " times; it is counted from now on, with a line every " + std::to_string(kCountEvery) + " times\n");
    } else if (seen % kCountEvery == 0) {
        out << (prefix + "The same error again, " + std::to_string(seen) + " times in all: " + message + "\n");
    }
}

void Forget() {
    Repeats().Clear();
    g_origin = ErrorOrigin();
}

}  // namespace ScriptErrors
