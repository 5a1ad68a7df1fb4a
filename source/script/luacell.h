#pragma once

extern "C" {
#include <lua.h>
}

#include <cstdint>
#include <string>
#include <type_traits>

#include "objects/typechecker.h"

// The class an engine object is filed under in a script handle, with the way up
// to the class it derives from (for a LuaObject: GameObject), so that a pointer
// taken from a script is only ever used as a class the object really is.
struct ScriptClass {
    const std::string* typeName;
    const ScriptClass* base;
    void* (*toBase)(void*);
};

// Specialise next to a class whose script handles must also pass as its base.
template <class T>
struct ScriptBase {
    using type = void;
};

template <class T>
const ScriptClass* ScriptClassOf() {
    using Base = typename ScriptBase<T>::type;
    if constexpr (std::is_void_v<Base>) {
        static const ScriptClass cls{&Types::NameOf<T>(), nullptr, nullptr};
        return &cls;
    } else {
        static const ScriptClass cls{&Types::NameOf<T>(), ScriptClassOf<Base>(),
                                     [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); }};
        return &cls;
    }
}

// The block of every "__self" userdata: the object's address first, then its
// class and a check word, so that no other userdata is taken for one.
struct LuaCell {
    void* object;
    const ScriptClass* cls;
    uintptr_t check;
};

// Every cell made for an object is listed (weakly, in the registry) under its
// address; when the object is deleted, by the script side or the engine, Forget
// writes null into all of them.
namespace LuaCells {

// Mixed into every cell's check word with its class.
inline constexpr uintptr_t kMark = static_cast<uintptr_t>(0x5C2197A3D0E1B4F6ULL);

// Pushes a new cell without metatable.
LuaCell* Push(lua_State* L, void* object, const ScriptClass* cls);
// The cell at the index, or null when the value is no cell.
inline LuaCell* At(lua_State* L, int index) {
    // Only a full userdata has both an address and a length; a light one's is 0.
    auto* cell = static_cast<LuaCell*>(lua_touserdata(L, index));
    if (cell == nullptr || lua_objlen(L, index) != sizeof(LuaCell)) return nullptr;
    return cell->check == (reinterpret_cast<uintptr_t>(cell->cls) ^ kMark) ? cell : nullptr;
}
// The cell's object as class `want`, or null when it is gone or of another class.
void* CastUp(const LuaCell* cell, const ScriptClass* want);
inline void* Cast(const LuaCell* cell, const ScriptClass* want) {
    return cell->cls == want ? cell->object : CastUp(cell, want);
}
void Forget(lua_State* L, const void* object);
// The object at `address` as class `want` when a live cell still names it there;
// null otherwise. The address itself is never followed.
void* FindLive(lua_State* L, const void* address, const ScriptClass* want);
// Starts hearing of the engine's deletions, so that handles are emptied before
// any listener added after this call runs.
void Listen();
// Drops the C++ side's list of watched addresses (the state is being closed).
void Reset();

template <class T>
T* As(const LuaCell* cell) {
    return cell == nullptr ? nullptr : static_cast<T*>(Cast(cell, ScriptClassOf<T>()));
}

template <class T>
T* FindLive(lua_State* L, const void* address) {
    return static_cast<T*>(FindLive(L, address, ScriptClassOf<T>()));
}

}  // namespace LuaCells
