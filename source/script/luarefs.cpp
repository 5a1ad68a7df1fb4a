/*
 * Remove builds on PushStateTable, which leaves the stack as it was on failure, so without a state
 * table it does nothing.
 */
#include "script/luarefs.h"

namespace LuaRefs {

bool PushStateTable(lua_State* L, lua_Number stateId) {
    lua_pushstring(L, "__REFS");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushnumber(L, stateId);
    lua_rawget(L, -2);
    // Takes "__REFS" out from beneath, so callers pop one value.
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void Remove(lua_State* L, lua_Number stateId, lua_Number objectId) {
    if (!PushStateTable(L, stateId)) return;
    lua_pushnumber(L, objectId);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace LuaRefs
