#pragma once

#include "script/luareferencecounter.h"

namespace ScriptApi {

// A factory's new object, handed to the script side: it deletes the object once
// the last handle lets go, or at shutdown.
template <class T>
T* ScriptOwned(T* object) {
    LuaReferenceCounter<T>::Get().Own(object);
    return object;
}

}  // namespace ScriptApi
