#pragma once

#include "script/luamanager.h"

// One registration per engine script class and global table, each in the file
// of that class or table; the script facade calls them in its fixed order.
namespace ScriptApi {

void RegisterStopwatch(lua_State* L);
void RegisterTimer(lua_State* L);
void RegisterSound(lua_State* L);
void RegisterColorReplacer(lua_State* L);
void RegisterText(lua_State* L);
void RegisterSprite(lua_State* L);
void RegisterCustomFont(lua_State* L);
void RegisterLuaObject(lua_State* L);
void RegisterLuaGameState(lua_State* L);
void RegisterGameObject(lua_State* L);
// The class first: g_ui takes its elements; the methods follow g_sound.
void RegisterLuaUiClass(lua_State* L);
void RegisterLuaUiMethods(lua_State* L);

void RegisterConsoleTable(lua_State* L);
void RegisterCollisionTable(lua_State* L);
void RegisterCameraTable(lua_State* L);
void RegisterInputTable(lua_State* L);
void RegisterRenderTable(lua_State* L);
void RegisterScreenTable(lua_State* L);
void RegisterUiTable(lua_State* L);
void RegisterSoundTable(lua_State* L);

// A new empty global table under the name, replacing what was there.
void NewGlobalTable(lua_State* L, const char* name);

}  // namespace ScriptApi
