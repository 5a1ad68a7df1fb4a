#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "objects/typechecker.h"
#include "script/luareturner.h"
#include "script/makeluaobject.h"

// The script class name objects of class T are handed out under: set by the
// class's registration, the class's own name until then.
template <class T>
std::string& ScriptNameOf() {
    static std::string name{typenames::Spelled<T>()};
    return name;
}

// Pushes a bound function's result as exactly one Lua value.
template <class R>
struct ResultPusher {
    // `fromMethod`: a single object result of a method takes the calling instance
    // (slot 1) as its way to the methods, as MakeLuaObject does for methods.
    static void Push(lua_State* L, const R& value, bool fromMethod) {
        if constexpr (std::is_same_v<R, bool>) {
            lua_pushboolean(L, value ? 1 : 0);
        } else if constexpr (std::is_integral_v<R> || std::is_floating_point_v<R>) {
            lua_pushnumber(L, static_cast<lua_Number>(value));
        } else if constexpr (std::is_same_v<R, std::string>) {
            lua_pushstring(L, value.c_str());
        } else if constexpr (std::is_same_v<R, GenericRect<float>> || std::is_same_v<R, GenericPoint<float>> ||
                             std::is_same_v<R, GenericPoint<int>>) {
            GenericLuaReturner<R>::Ret(value, L, false);
        } else if constexpr (std::is_pointer_v<R>) {
            using T = std::remove_cv_t<std::remove_pointer_t<R>>;
            MakeLuaObject<T>::Make(L, const_cast<T*>(value), ScriptNameOf<T>(), !fromMethod);
        } else {
            GenericLuaReturner<R>::Ret(value, L, false);
        }
    }
};

// An array of objects: a new table of their instances under 1, 2, 3 ...; a null
// element leaves its key absent. Elements use their class's own metatable.
template <class T>
struct ResultPusher<std::vector<T*>> {
    static void Push(lua_State* L, const std::vector<T*>& objects, bool) {
        lua_createtable(L, 0, 0);
        const int table = lua_gettop(L);
        lua_Number key = 0;
        for (T* object : objects) {
            ++key;
            if (object == nullptr) continue;
            lua_pushnumber(L, key);
            MakeLuaObject<T>::Make(L, object, ScriptNameOf<T>(), true);
            lua_rawset(L, table);
        }
    }
};
