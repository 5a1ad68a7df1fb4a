#pragma once

#include "core/console.h"
#include "core/geometry.h"
#include "objects/typechecker.h"
#include <initializer_list>
#include <utility>

#include "script/luakeys.h"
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
// A new table of the number fields, sized for them, its keys the state's kept strings.
inline void PushNumbers(lua_State* L, std::initializer_list<std::pair<LuaKeys::Key, lua_Number>> fields) {
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    LuaKeys::PushTable(L);
    for (const auto& [key, value] : fields) {
        lua_rawgeti(L, -1, key);
        lua_pushnumber(L, value);
        lua_rawset(L, -4);
    }
    lua_pop(L, 1);
}
}  // namespace returner_detail

template <>
struct GenericLuaReturner<GenericRect<float>> {
    static void Ret(GenericRect<float> value, lua_State* L, bool = false) {
        using namespace LuaKeys;
        returner_detail::PushNumbers(L, {{kX, value.x}, {kY, value.y}, {kW, value.w}, {kH, value.h}});
    }
};

template <class N>
struct PointReturner {
    static void Ret(GenericPoint<N> value, lua_State* L, bool = false) {
        using namespace LuaKeys;
        returner_detail::PushNumbers(L, {{kX, static_cast<lua_Number>(value.x)}, {kY, static_cast<lua_Number>(value.y)}});
    }
};

template <>
struct GenericLuaReturner<GenericPoint<float>> : PointReturner<float> {};
template <>
struct GenericLuaReturner<GenericPoint<int>> : PointReturner<int> {};
