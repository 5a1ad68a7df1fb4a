#pragma once

#include "script/luamanager.h"

// Raw access to "__REFS": the engine reads it outside protected calls, where a
// script's metatables must not run.
namespace LuaRefs {

// Pushes "__REFS"[state] and returns true when it is a table; pushes nothing otherwise.
bool PushStateTable(lua_State* L, lua_Number stateId);
// "__REFS"[state][object] = nil, when that table exists.
void Remove(lua_State* L, lua_Number stateId, lua_Number objectId);

}  // namespace LuaRefs
