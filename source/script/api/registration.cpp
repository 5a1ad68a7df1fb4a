/*
 * Makes the empty global table that a registration then fills.
 */
#include "script/api/registration.h"

namespace ScriptApi {

void NewGlobalTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_newtable(L);
    // Takes both name and table off the stack, leaving it as it was.
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace ScriptApi
