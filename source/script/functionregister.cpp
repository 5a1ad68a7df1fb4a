#include "script/functionregister.h"

#include "core/console.h"

namespace function_detail {

void ReportMissingTable(lua_State* L, const std::string& table, int top) {
    LogTagged("RegisterGlobalTableMethod", "[LUA]Requesting global table %s is nil.", table);
    // Raw reads and a protected call: a script run earlier may have replaced either.
    lua_pushstring(L, "debug");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "traceback");
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushinteger(L, 2);
            if (lua_pcall(L, 2, 1, 0) == 0)
                LogTagged("RegisterGlobalTableMethod", "Trace: %s", LuaManager::ToText(L, -1));
        }
    }
    lua_settop(L, top);
}

}  // namespace function_detail
