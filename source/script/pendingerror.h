#pragma once

#include <string>

#include "script/luamanager.h"

// A script error that a bound function asks for while C++ values that own memory
// are still alive in its frame. The closure that ran the function raises it once
// the function has returned, so no destructor is skipped by the raise.
namespace PendingError {

inline bool pending = false;

// Asks for `message` to be raised when the running bound function returns.
void Set(std::string message);
// Forgets an earlier request (each bound call starts clean).
inline void Clear() { pending = false; }
inline bool Has() { return pending; }
// Pushes the message and raises it; never returns. Call only from a frame that
// holds nothing with a destructor.
int Raise(lua_State* L);

}  // namespace PendingError
