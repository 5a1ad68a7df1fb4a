#pragma once

#include "script/luamanager.h"

// The script position a warning is about.
class QuickDebug {
public:
    // Logs "At <source> line <n> <lastCalled>" for the script function that called
    // the running engine function; "At ? line -1 ..." when no script called it.
    static void DisplayCurrent(lua_State* L);
};
