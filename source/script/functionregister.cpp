/*
 * Reports a failed global table lookup during binding, adding a script trace when one is
 * available.
 */
#include "script/functionregister.h"

#include "core/console.h"

namespace function_detail {

void ReportMissingTable(lua_State* L, const std::string& table, int top) {
    LogTagged("RegisterGlobalTableMethod", "[LUA]Requesting global table %s is nil.", table);
    std::string trace;
    if (LuaManager::Traceback(L, 1, trace))
        LogTagged("RegisterGlobalTableMethod", "Trace: %s", trace.c_str());
    // Drops the non-table value that BindTableMethod's lookup left above `top`.
    lua_settop(L, top);
}

}  // namespace function_detail
