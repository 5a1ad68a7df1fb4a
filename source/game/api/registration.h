#pragma once

#include "script/luamanager.h"

// The game's script classes and global tables (g_level, g_player ...), one file
// each in this folder, like the engine's in script/api. The game registers them
// over the engine's API when it loads; the script layer never includes the game.
namespace GameApi {

// Registers every game class and table in their fixed order; nothing without a Lua state.
void Register(lua_State* L);

}  // namespace GameApi
