#pragma once

#include <string>

#include "script/luagetter.h"

namespace ScriptApi {

// A constructor's factory reads its arguments from the top down. Slot 1 is the
// class table: with no argument left it is read in its place, but never
// removed, since the instance is built on it.
template <class T>
T PopArgument(lua_State* L) {
    return GenericLuaGetter<T>::Call(L, -1, lua_gettop(L) > 1);
}

}  // namespace ScriptApi
