#include "core/orvik.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"

namespace ConsoleTable {

void Print(std::string text) {
    // One piece, so the line ends at the text's first newline.
    orvik::outstream out;
    out << ("[Lua]: " + text + "\n");
}

}  // namespace ConsoleTable

namespace ScriptApi {

void RegisterConsoleTable(lua_State* L) {
    NewGlobalTable(L, "g_console");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_console", "Print", &ConsoleTable::Print);
}

}  // namespace ScriptApi
