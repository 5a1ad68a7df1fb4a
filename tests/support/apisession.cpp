/*
 * Runs Lua code against the one shared LuaInterface, started in a scratch directory by the
 * constructor and closed by the destructor. Run and Eval use that instance's state, return its
 * stack to the height they found and keep a failure's text in lastError.
 */
#include "support/apisession.h"

#include "core/console.h"

namespace {

int PrintToConsole(lua_State* L) {
    std::string text;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += "\t";
        text += LuaManager::ToText(L, i);
    }
    LogPlain("%s", text);
    return 0;
}

}  // namespace

ApiSession::ApiSession(const std::string* mainScript) {
    dir.Enter();
    if (mainScript != nullptr) dir.Write("lua/main.lua", *mainScript);
    LuaInterface::Instance()->Startup();
}

ApiSession::~ApiSession() { Close(); }

void ApiSession::RoutePrint() {
    if (L() == nullptr) return;
    lua_pushcfunction(L(), &PrintToConsole);
    lua_setglobal(L(), "print");
}

bool ApiSession::Run(const std::string& chunk) {
    lua_State* state = L();
    if (state == nullptr) return false;
    const int top = lua_gettop(state);
    // A chunk that does not compile is not called; either failure leaves its message on top of the
    // stack, read before lua_settop drops it.
    const bool ok = luaL_loadstring(state, chunk.c_str()) == 0 && lua_pcall(state, 0, 0, 0) == 0;
    lastError = ok ? "" : LuaManager::ToText(state, -1);
    lua_settop(state, top);
    return ok;
}

// Eval("1 + 2") runs "return 1 + 2"; a success leaves lastError as it was.
std::string ApiSession::Eval(const std::string& expression) {
    lua_State* state = L();
    if (state == nullptr) return "<error>";
    const int top = lua_gettop(state);
    std::string text = "<error>";
    if (luaL_loadstring(state, ("return " + expression).c_str()) == 0 && lua_pcall(state, 0, 1, 0) == 0)
        text = LuaManager::ToText(state, -1);
    else
        lastError = LuaManager::ToText(state, -1);
    lua_settop(state, top);
    return text;
}

void ApiSession::Close() { LuaInterface::Instance()->Close(); }
