#pragma once

#include <string>

#include "core/orvik.h"
#include "objects/typechecker.h"
#include "script/luamanager.h"
#include "script/luareferencecounter.h"
#include "script/luarefs.h"
#include "script/typeobserver.h"

// Hands an engine object to scripts as its instance table in the current state:
// {id, type, data, __self}, filed in "__REFS"[state][id] and reused after that.
template <class T>
class MakeLuaObject {
public:
    // Pushes exactly one value: the instance, or nil for a null object or a state
    // without a table in "__REFS".
    static int Make(lua_State* L, T* object, std::string className, bool useClassMetatable) {
        if (object == nullptr || !lua_checkstack(L, 8)) {
            lua_pushnil(L);
            return 1;
        }
        const int top = lua_gettop(L);
        const lua_Number id = LuaManager::IdOf(object);
        if (!LuaRefs::PushStateTable(L, LuaManager::CurrentStateId())) {
            orvik::outstream out;
            out << "errrrr\n";
            lua_pushnil(L);
            return 1;
        }
        const int refs = top + 1;
        lua_pushnumber(L, id);
        lua_rawget(L, refs);
        if (Reusable(L, object)) {
            lua_remove(L, refs);
            return 1;
        }
        lua_pop(L, 1);

        lua_createtable(L, 0, 4);
        const int instance = refs + 1;
        lua_pushnumber(L, id);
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

        if (lua_istable(L, 1) && !useClassMetatable) {
            // Called from a method: the calling instance becomes the way to the methods.
            lua_pushvalue(L, 1);
            lua_pushstring(L, "__index");
            lua_pushvalue(L, 1);
            lua_rawset(L, -3);
            lua_setmetatable(L, instance);
            orvik::outstream out;
            out << "Made reference, getting stuff 2\n";
        } else {
            luaL_getmetatable(L, className.c_str());
            if (lua_istable(L, -1))
                lua_setmetatable(L, instance);
            else
                lua_pop(L, 1);
        }
        // The collection of this instance releases one count: give it one.
        LuaReferenceCounter<T>::Get().Add(object);

        lua_pushnumber(L, id);
        lua_pushvalue(L, instance);
        lua_rawset(L, refs);
        lua_remove(L, refs);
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
