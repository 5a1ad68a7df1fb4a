#pragma once

#include "script/adapterowner.h"
#include "script/luamanager.h"

// The game's script classes and global tables (g_level, g_player ...), one file
// each in this folder, like the engine's in script/api. The game registers them
// over the engine's API when it loads; the script layer never includes the game.
namespace GameApi {

// Registers every game class and table in their fixed order. `collector` is the
// collection entry of QuickTimeEventBlock, which its caller keeps for the process.
void Register(lua_State* L, AdapterOwner::Adapter* collector);
// The two functions the game adds to the engine's g_camera; start-up binds them
// after the keyboard bindings.
void RegisterCameraExtras(lua_State* L);

// The collection entry of QuickTimeEventBlock: kills the block behind argument 1's
// "__self" and gives back that field. The collected cell itself has no "__self", so
// collection kills nothing: a block belongs to its pool.
int CollectQuickTimeEventBlock(lua_State* L);

void RegisterGameFunctions(lua_State* L);
void RegisterQuickTimeEventBlock(lua_State* L, AdapterOwner::Adapter* collector);
void RegisterMovingBlock(lua_State* L);
void RegisterLevelTable(lua_State* L);
void RegisterMakerTable(lua_State* L);
void RegisterControlsTable(lua_State* L);
void RegisterPlayerTable(lua_State* L);

}  // namespace GameApi
