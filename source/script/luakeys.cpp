#include "script/luakeys.h"

#include <cstring>
#include <string>
#include <vector>

namespace LuaKeys {

namespace {

char tableKey;


// A buffer whose words keep changing would fill the list: past this many texts,
// names are interned afresh.
constexpr size_t kMaxNames = 64;

struct Named {
    const char* text;
    std::string letters;
};

// Never freed, so that calls at exit still find it.
std::vector<Named>& Names() {
    static auto* names = new std::vector<Named>();
    return *names;
}

void Make(lua_State* L) {
    // The names' slots too lie in the array part, where a look-up is a step.
    lua_createtable(L, kLast + static_cast<int>(kMaxNames), 0);
    for (int key = kRefs; key <= kLast; ++key) {
        if (kTexts[key] == nullptr) continue;
        lua_pushstring(L, kTexts[key]);
        lua_rawseti(L, -2, key);
    }
    lua_pushlightuserdata(L, &tableKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

void PushTable(lua_State* L) {
    lua_pushlightuserdata(L, &tableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    Make(L);
}

void Push(lua_State* L, Key key) {
    PushTable(L);
    lua_rawgeti(L, -1, key);
    lua_remove(L, -2);
}

void PushName(lua_State* L, int table, const char* text) {
    // Each literal, with the letters it had when first seen, has its own slot after
    // the fixed keys in every state's table: a slot always holds the same text.
    auto& names = Names();
    size_t at = 0;
    while (at < names.size() && !(names[at].text == text && std::strcmp(names[at].letters.c_str(), text) == 0)) ++at;
    if (at == names.size()) {
        if (names.size() == kMaxNames) {
            lua_pushstring(L, text);
            return;
        }
        names.push_back({text, text});
    }
    const int slot = kLast + 1 + static_cast<int>(at);
    lua_rawgeti(L, table, slot);
    if (lua_type(L, -1) == LUA_TSTRING) return;
    lua_pop(L, 1);
    lua_pushstring(L, text);
    lua_pushvalue(L, -1);
    lua_rawseti(L, table, slot);
}

}  // namespace LuaKeys
