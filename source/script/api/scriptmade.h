#pragma once

#include "script/luamanager.h"
#include "script/luareferencecounter.h"

// The objects script constructors made that the script side does not own (a
// Sound, a CustomFont, a state never set up, an element never added): when the
// script side closes, each that no owner has taken by then is freed, so none
// outlives the interpreter unowned. Objects deleted before are dropped from the
// list as they go.
namespace ScriptMade {

using Claimed = bool (*)(const void* object);
using Destroy = void (*)(const void* object);

// `claimed` (may be null) tells at shutdown whether an owner took the object.
void Record(const void* object, Claimed claimed, Destroy destroy);
// Frees every object still listed and unclaimed, then empties the list.
void FreeAll(lua_State* L);
size_t Count();

template <class T>
void Delete(const void* object) {
    T* typed = static_cast<T*>(const_cast<void*>(object));
    LuaReferenceCounter<T>::Get().refs.erase(LuaReferenceCounter<T>::Key(typed));
    delete typed;
}

template <class T>
T* Record(T* object, Claimed claimed = nullptr) {
    Record(static_cast<const void*>(object), claimed, &Delete<T>);
    return object;
}

}  // namespace ScriptMade
