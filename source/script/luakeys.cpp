#include "script/luakeys.h"

#include <cstring>

namespace LuaKeys {

namespace {

char tableKey;

const char* const kTexts[] = {nullptr, "__REFS", "__self", "__index", "IsDead", "CallFromField", nullptr, nullptr,
                              "x",     "y",      "w",      "h",       "r",      "g",             "b",     "a"};
static_assert(sizeof kTexts / sizeof kTexts[0] == kLast + 1, "one text per kept string");

void Make(lua_State* L) {
    lua_createtable(L, kLast, 8);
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
    lua_pushlightuserdata(L, const_cast<char*>(text));
    lua_rawget(L, table);
    if (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), text) == 0) return;
    lua_pop(L, 1);
    lua_pushstring(L, text);
    lua_pushlightuserdata(L, const_cast<char*>(text));
    lua_pushvalue(L, -2);
    lua_rawset(L, table);
}

}  // namespace LuaKeys
