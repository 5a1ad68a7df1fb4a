#pragma once

// The Lua text run before any script: the functions through which the engine
// and the scripts reach the instances filed in "__REFS".
namespace LuaPrelude {

extern const char* const kPrelude;
// Run at shutdown: lets go of "__REFS" and reports what the collection freed.
extern const char* const kRelease;

}  // namespace LuaPrelude
