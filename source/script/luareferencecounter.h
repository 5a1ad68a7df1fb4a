#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "script/luacell.h"

// One object's standing with the script side: how many script handles release
// it, and whether the script side deletes it when the count reaches zero.
struct LuaReference {
    uint64_t count = 0;
    bool owned = false;
};

// Per class, object address to reference entry. Deleting an object takes its
// entry out and empties every handle that names it, so an object is deleted
// once, and a new object at the same address starts unowned.
template <class T>
class LuaReferenceCounter {
public:
    static LuaReferenceCounter& Get() {
        static LuaReferenceCounter counter;
        return counter;
    }

    static uint64_t Key(const void* object) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)); }

    // A missing entry is made as {0, not owned}.
    LuaReference& operator[](const void* object) { return refs[Key(object)]; }
    bool Has(const void* object) const { return refs.count(Key(object)) != 0; }

    // A factory hands a new object to the script side.
    void Own(const T* object) { refs[Key(object)] = LuaReference{1, true}; }
    // A script constructor counts its instance: an object without live counts is not owned.
    void Count(const T* object) {
        LuaReference& entry = refs[Key(object)];
        if (entry.count == 0) entry.owned = false;
        ++entry.count;
    }
    // A handle made for an object the engine handed over; its release balances it.
    void Add(const T* object) { ++refs[Key(object)].count; }

    // One handle lets go; true when that deleted the object.
    bool Release(lua_State* L, T* object) {
        LuaReference& entry = refs[Key(object)];
        if (entry.count == 0) entry.count = 1;
        --entry.count;
        if (entry.count != 0 || !entry.owned) return false;
        Delete(L, object);
        return true;
    }

    // The shutdown sweep: deletes every object the script side still owns.
    void Sweep(lua_State* L) {
        std::vector<T*> owned;
        for (const auto& [address, entry] : refs)
            if (entry.owned && address != 0) owned.push_back(reinterpret_cast<T*>(static_cast<uintptr_t>(address)));
        for (T* object : owned) Delete(L, object);
    }

    std::map<uint64_t, LuaReference> refs;

private:
    void Delete(lua_State* L, T* object) {
        refs.erase(Key(object));
        LuaCells::Forget(L, object);
        delete object;
    }
};
