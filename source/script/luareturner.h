#pragma once

#include "core/console.h"
#include "objects/geometry.h"
#include "objects/typechecker.h"
#include "script/luamanager.h"
#include "script/quickdebug.h"

// Engine values that scripts receive as tables. Every Ret pushes exactly one
// value; types without a script form give nil and a log line. The flag has no effect.
template <class T>
struct GenericLuaReturner {
    static void Ret(T, lua_State* L, bool = false) {
        QuickDebug::DisplayCurrent(L);
        OV_LOG("[GenericLuaReturner]Undefined type called %s.", Types::NameOf<T>());
        lua_pushnil(L);
    }
};

namespace returner_detail {
inline void SetNumber(lua_State* L, const char* name, lua_Number value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}
}  // namespace returner_detail

template <>
struct GenericLuaReturner<GenericRect<float>> {
    static void Ret(GenericRect<float> value, lua_State* L, bool = false) {
        lua_newtable(L);
        returner_detail::SetNumber(L, "x", value.x);
        returner_detail::SetNumber(L, "y", value.y);
        returner_detail::SetNumber(L, "w", value.w);
        returner_detail::SetNumber(L, "h", value.h);
    }
};

template <class N>
struct PointReturner {
    static void Ret(GenericPoint<N> value, lua_State* L, bool = false) {
        lua_newtable(L);
        returner_detail::SetNumber(L, "x", value.x);
        returner_detail::SetNumber(L, "y", value.y);
    }
};

template <>
struct GenericLuaReturner<GenericPoint<float>> : PointReturner<float> {};
template <>
struct GenericLuaReturner<GenericPoint<int>> : PointReturner<int> {};
