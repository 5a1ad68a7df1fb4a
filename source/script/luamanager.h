#pragma once

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <string>

// The Lua state shared by the engine and its scripts.
class LuaManager {
public:
    // Null until the script interface starts, null again after it closes.
    static lua_State* L;
    // The script function last called, named in error lines.
    static std::string lastCalled;

    // lua_pcall on L; on failure logs the error and a traceback, restores the stack.
    static bool Pcall(int nargs, int nresults, int errfunc);
};
