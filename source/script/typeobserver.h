#pragma once

#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "core/console.h"
#include "script/luagetter.h"
#include "script/luamanager.h"
#include "script/luareturner.h"

namespace observer_detail {

// The property name of a key: a string up to its first zero byte, a number in
// Lua's text form. Other keys name nothing.
inline bool PropertyName(lua_State* L, int index, std::string_view& name) {
    const int kind = lua_type(L, index);
    if (kind != LUA_TSTRING && kind != LUA_TNUMBER) return false;
    const char* text = lua_tostring(L, index);
    name = std::string_view(text, std::strlen(text));
    return true;
}

inline void Push(lua_State* L, int value) { lua_pushnumber(L, value); }
inline void Push(lua_State* L, float value) { lua_pushnumber(L, value); }
inline void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
inline void Push(lua_State* L, const std::string& value) { lua_pushstring(L, value.c_str()); }
inline void Push(lua_State* L, const GenericRect<float>& value) { GenericLuaReturner<GenericRect<float>>::Ret(value, L); }
inline void Push(lua_State* L, const GenericPoint<float>& value) {
    GenericLuaReturner<GenericPoint<float>>::Ret(value, L, false);
}

}  // namespace observer_detail

// The script properties of class T of value type V: property name to data member.
// Registration fills the map at start-up; reads and writes come through IndexerHelper<T>.
template <class T, class V>
class TypeObserver {
public:
    using Map = std::map<std::string, V T::*, std::less<>>;

    static Map& getAddr() {
        static Map st;
        return st;
    }

    // The member registered under the name, or null.
    static V T::*Find(std::string_view name) {
        const Map& map = getAddr();
        const auto found = map.find(name);
        return found == map.end() ? nullptr : found->second;
    }

    // Slot 1 the data proxy, -1 the name.
    static int Index(lua_State* L) {
        std::string_view name;
        if (!observer_detail::PropertyName(L, -1, name)) return 0;
        getAddr();
        T* self = LuaManager::GetSelf<T>(L);
        if (self == nullptr) {
            OV_LOG("[LUA]Requesting field %s where its userdata is nullptr.", std::string(name));
            return 0;
        }
        V T::*member = Find(name);
        if (member == nullptr) return 0;
        observer_detail::Push(L, self->*member);
        return 1;
    }

    // Slot 1 the data proxy, -2 the name, -1 the value, which is always consumed.
    static int Newindex(lua_State* L) {
        std::string_view name;
        if (!observer_detail::PropertyName(L, -2, name)) return 0;
        V value = GenericLuaGetter<V>::Call(L, -1, true);
        getAddr();
        T* self = LuaManager::GetSelf<T>(L);
        if (self == nullptr) {
            OV_LOG("[LUA]Setting field %s where its userdata is nullptr.", std::string(name));
            return 0;
        }
        V T::*member = Find(name);
        if (member != nullptr) self->*member = value;
        return 0;
    }
};

// The metamethods of a data proxy of class T: the first of T's maps, in the
// order int, rectangle, point, float, string, bool, that registers a name answers it.
template <class T>
class IndexerHelper {
public:
    static int Index(lua_State* L) {
        std::string_view name;
        if (!observer_detail::PropertyName(L, -1, name)) return 0;
        if (TypeObserver<T, int>::Find(name)) return TypeObserver<T, int>::Index(L);
        if (TypeObserver<T, GenericRect<float>>::Find(name)) return TypeObserver<T, GenericRect<float>>::Index(L);
        if (TypeObserver<T, GenericPoint<float>>::Find(name)) return TypeObserver<T, GenericPoint<float>>::Index(L);
        if (TypeObserver<T, float>::Find(name)) return TypeObserver<T, float>::Index(L);
        if (TypeObserver<T, std::string>::Find(name)) return TypeObserver<T, std::string>::Index(L);
        if (TypeObserver<T, bool>::Find(name)) return TypeObserver<T, bool>::Index(L);
        return 0;
    }

    static int Newindex(lua_State* L) {
        std::string_view name;
        if (!observer_detail::PropertyName(L, -2, name)) return 0;
        if (TypeObserver<T, int>::Find(name)) return TypeObserver<T, int>::Newindex(L);
        if (TypeObserver<T, GenericRect<float>>::Find(name)) return TypeObserver<T, GenericRect<float>>::Newindex(L);
        if (TypeObserver<T, GenericPoint<float>>::Find(name))
            return TypeObserver<T, GenericPoint<float>>::Newindex(L);
        if (TypeObserver<T, float>::Find(name)) return TypeObserver<T, float>::Newindex(L);
        if (TypeObserver<T, std::string>::Find(name)) return TypeObserver<T, std::string>::Newindex(L);
        if (TypeObserver<T, bool>::Find(name)) return TypeObserver<T, bool>::Newindex(L);
        return 0;
    }
};

// Pushes a new data proxy of class T for the object: {__self = a cell of its own}
// with IndexerHelper<T> as __index and __newindex.
template <class T>
void PushDataProxy(lua_State* L, T* object) {
    lua_createtable(L, 0, 1);
    LuaCells::Push(L, object, ScriptClassOf<T>());
    lua_setfield(L, -2, "__self");
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, &IndexerHelper<T>::Index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &IndexerHelper<T>::Newindex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
}
