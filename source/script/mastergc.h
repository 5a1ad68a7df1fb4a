#pragma once

#include <cstdint>

#include "core/console.h"
#include "script/luamanager.h"
#include "script/luareferencecounter.h"
#include "script/luarefs.h"

// The two ways the script side lets go of an object of class T: the collection
// hook of its "__self" cell, and the method destroy.
class MasterGC {
public:
    // "__gc" of the class table: the collected cell is argument 1 of `state`.
    template <class T>
    static int GC(lua_State* state) {
        if (LuaManager::IsDebug) OV_LOG("[LUA][MasterGC]PTR: %d", LowBits(lua_touserdata(state, 1)));
        LuaCell* cell = LuaCells::At(state, 1);
        T* object = LuaCells::As<T>(cell);
        if (object == nullptr) return 0;
        LuaReferenceCounter<T>::Get().Release(state, object);
        cell->object = nullptr;
        return 0;
    }

    // object:destroy(): one release now, and the engine no longer holds the
    // instance; the collection of the script's last reference makes the second.
    template <class T>
    static int Destroy(lua_State* state) {
        T* object = LuaManager::GetSelf<T>(state);
        if (object == nullptr) return 1;
        LuaCell* cell = LuaCells::At(state, -1);
        const lua_Number id = LuaManager::IdOf(cell->object);
        LuaReferenceCounter<T>::Get().Release(state, object);
        if (LuaManager::IsDebug) OV_LOG("[LUA][Destroy]PTR: %d", LowBits(cell));
        LuaRefs::Remove(state, LuaManager::CurrentStateId(), id);
        return 1;
    }

    // Addresses in log lines: their low 32 bits as a signed number.
    static int LowBits(const void* address) {
        return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)));
    }
};
