#pragma once

#include <string>

extern "C" {
#include <lua.h>
}

// A script error that comes again (a hook or a timer failing every frame, some 200
// times a second) is logged whole a few times, then only counted, with a line now
// and then: a broken script must not fill the disk with its log. It comes again when
// its text does, or when it comes from the same place in the same engine call, as
// one whose text names the frame or an address.
namespace ScriptErrors {

constexpr long long kWhole = 10;
constexpr long long kCountEvery = 1000;

// lua_pcall under the heap's bound (LuaMemory::ProtectedCall) with a handler that
// notes where an error was raised, for the next Note; a caller's own `errfunc`
// replaces it, and the place is then not known. The stack is left as lua_pcall
// leaves it: the results, or the error message in the function's place.
int NotedCall(lua_State* L, int nargs, int nresults, int errfunc = 0);
// Pushes that handler, for a caller that makes many calls to pass it as `errfunc`
// from one slot (the place is then known as well); false, nothing pushed, when it
// cannot be had.
bool PushNoter(lua_State* L);

// What names the place an error was raised: its line and the function running
// there, or, for code whose file is run anew each time (new closures), its line and
// the line that function was defined on.
enum class Place { Function, Line };

// How often a failure like this one has come, this time included: by the place the
// last NotedCall noted and `event` (the engine call that failed), else by its text
// and `event`. The noted place is used up.
long long Note(const std::string& message, const std::string& event, Place by = Place::Function);

// The engine's own lines for a failed call, through the console: `prefix` and the
// message the first few times, then a line that says counting starts, then a count
// line every kCountEvery times, each line starting with `prefix`.
void LogBounded(const std::string& prefix, const std::string& message, const std::string& event,
                Place by = Place::Function);

// A new state starts with a clean slate.
void Forget();

}  // namespace ScriptErrors
