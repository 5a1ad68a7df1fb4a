#include "script/luamanager.h"

#include "core/console.h"

lua_State* LuaManager::L = nullptr;
std::string LuaManager::lastCalled;

bool LuaManager::Pcall(int nargs, int nresults, int errfunc) {
    if (L == nullptr) return false;
    const int base = lua_gettop(L) - nargs - 1;
    if (lua_pcall(L, nargs, nresults, errfunc) == 0) return true;
    const char* message = lua_tostring(L, -1);
    OV_LOG("Lua error: :c %s -> [%s]", message != nullptr ? message : "(not a string)", lastCalled);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0) {
            const char* trace = lua_tostring(L, -1);
            OV_LOG("Trace: %s", trace != nullptr ? trace : "");
        }
    }
    lua_settop(L, base < 0 ? 0 : base);
    return false;
}
