#include "script/luainterface.h"

#include "core/console.h"
#include "core/gamebase.h"
#include "core/orvik.h"
#include "script/luamanager.h"

namespace {
orvik::outstream out;
}

LuaInterface* LuaInterface::Instance() {
    static LuaInterface instance;
    return &instance;
}

void LuaInterface::Startup() {
    if (LuaManager::L != nullptr) return;
    LuaManager::L = luaL_newstate();
    if (LuaManager::L == nullptr) {
        OV_LOG("Cannot create the Lua state");
        return;
    }
    Game::startFlags |= StartFlag::Lua;
    OV_LOG("Lua started.");
    luaL_openlibs(LuaManager::L);
    OV_LOG("Register classes...");
    lua_State* L = LuaManager::L;
    lua_newtable(L);
    lua_setglobal(L, "__REFS");
    if (luaL_loadfile(L, "lua/main.lua") != 0) {
        const char* message = lua_tostring(L, -1);
        OV_LOG("Cannot load lua/main.lua: %s", message != nullptr ? message : "");
        lua_pop(L, 1);
        return;
    }
    LuaManager::lastCalled = "lua/main.lua";
    LuaManager::Pcall(0, 0, 0);
}

void LuaInterface::Update(float) {}

void LuaInterface::Close() {
    lua_State* L = LuaManager::L;
    if (L == nullptr) return;
    if (luaL_dostring(L, "__REFS = nil collectgarbage()") != 0) lua_pop(L, 1);
    lua_close(L);
    LuaManager::L = nullptr;
    out << "[Close] Lua is closed.\n";
}
