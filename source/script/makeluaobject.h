#pragma once

#include <string>

#include "core/orvik.h"
#include "objects/typechecker.h"
#include "script/luamanager.h"
#include "script/luareferencecounter.h"
#include "script/luarefs.h"
#include "script/typeobserver.h"

// The instance table of an object of class T, the script's handle to it:
// {id, type, data, __self}, where "__self" is a cell whose metatable is the class
// table _G[className], so the class's "__gc" is its collection hook.
template <class T>
class LuaInstance {
public:
    // Pushes a new instance. Its metatable is the table at `metatable` (an absolute
    // index), or the class's registered metatable when `metatable` is 0.
    static void Push(lua_State* L, T* object, const std::string& className, int metatable) {
        lua_createtable(L, 0, 4);
        const int instance = lua_gettop(L);
        lua_pushnumber(L, LuaManager::IdOf(object));
        lua_setfield(L, instance, "id");
        lua_pushstring(L, Types::NameOf<T>().c_str());
        lua_setfield(L, instance, "type");
        PushDataProxy<T>(L, object);
        lua_setfield(L, instance, "data");
        LuaCells::Push(L, object, ScriptClassOf<T>());
        lua_pushstring(L, className.c_str());
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (lua_istable(L, -1))
            lua_setmetatable(L, -2);
        else
            lua_pop(L, 1);
        lua_setfield(L, instance, "__self");
        if (metatable != 0)
            lua_pushvalue(L, metatable);
        else
            luaL_getmetatable(L, className.c_str());
        if (lua_istable(L, -1))
            lua_setmetatable(L, instance);
        else
            lua_pop(L, 1);
    }

    // Files the instance on top of the stack as "__REFS"[current state][id] and
    // leaves it there; false (and nothing filed) when the state has no table.
    static bool File(lua_State* L, const T* object) {
        if (!LuaRefs::PushStateTable(L, LuaManager::CurrentStateId())) return false;
        lua_pushnumber(L, LuaManager::IdOf(object));
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return true;
    }
};

// Hands an engine object to scripts as its instance table in the current state,
// made once and reused after that.
template <class T>
class MakeLuaObject {
public:
    // Pushes exactly one value: the instance, or nil for a null object or a state
    // without a table in "__REFS".
    static int Make(lua_State* L, T* object, std::string className, bool useClassMetatable) {
        if (object == nullptr || !lua_checkstack(L, 10)) {
            lua_pushnil(L);
            return 1;
        }
        if (!LuaRefs::PushStateTable(L, LuaManager::CurrentStateId())) {
            orvik::outstream out;
            out << "errrrr\n";
            lua_pushnil(L);
            return 1;
        }
        lua_pushnumber(L, LuaManager::IdOf(object));
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (Reusable(L, object)) return 1;
        lua_pop(L, 1);

        int metatable = 0;
        if (lua_istable(L, 1) && !useClassMetatable) {
            // Called from a method: the calling instance becomes the way to the methods.
            lua_pushstring(L, "__index");
            lua_pushvalue(L, 1);
            lua_rawset(L, 1);
            metatable = 1;
        }
        LuaInstance<T>::Push(L, object, className, metatable);
        if (metatable != 0) {
            orvik::outstream out;
            out << "Made reference, getting stuff 2\n";
        }
        // The collection of this instance releases one count: give it one.
        LuaReferenceCounter<T>::Get().Add(object);
        LuaInstance<T>::File(L, object);
        return 1;
    }

private:
    // An instance filed under the id is reused only while its cell still holds
    // this object as a T; one left by a deleted object at the same address is not.
    static bool Reusable(lua_State* L, T* object) {
        if (!lua_istable(L, -1)) return false;
        lua_pushstring(L, "__self");
        lua_rawget(L, -2);
        const bool live = LuaCells::As<T>(LuaCells::At(L, -1)) == object;
        lua_pop(L, 1);
        return live;
    }
};
