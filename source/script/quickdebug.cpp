#include "script/quickdebug.h"

#include <cstdio>

#include "core/console.h"

void QuickDebug::DisplayCurrent(lua_State* L) {
    lua_Debug record{};
    const char* source = "?";
    int line = -1;
    if (L != nullptr && lua_getstack(L, 1, &record) != 0 && lua_getinfo(L, "nSl", &record) != 0) {
        if (record.source != nullptr) source = record.source;
        line = record.currentline;
    }
    // A chunk made from a string has the whole text as its source: the line is cut.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "At %s line %d %s", source, line, LuaManager::lastCalled.c_str());
    Console::GetInstance(false)->AddText(std::string(buffer), false);
}
