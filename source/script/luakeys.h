#pragma once

extern "C" {
#include <lua.h>
}

// The names and functions that the engine's crossings use on every call, made
// once per Lua state and kept in a table of its registry, so that no call interns
// a name afresh. A new state makes its own table at its first use.
namespace LuaKeys {

enum Key : int {
    kRefs = 1,         // "__REFS"
    kSelf,             // "__self"
    kIndex,            // "__index"
    kCallFromField,    // "CallFromField"
    kPreludeCaller,    // the prelude's own CallFromField, once remembered; else nil
    kFieldCaller,      // the same steps in C, run in place of the prelude's own
    kX,                // "x", "y", "w", "h", "r", "g", "b", "a": the fields of the
    kY,                // point, rectangle and colour tables
    kW,
    kH,
    kR,
    kG,
    kB,
    kA,
    kIsDead,           // "IsDead", "Update", "Render": the events every script object
    kUpdate,           // is asked each frame
    kRender,
    kLast = kRender,
};

// Pushes the state's table of kept values, making it when missing; the kept
// values are its array entries 1 to kLast.
void PushTable(lua_State* L);
// Pushes one kept value.
void Push(lua_State* L, Key key);
// The texts of the kept strings, by key (null for the kept functions).
inline constexpr const char* kTexts[] = {nullptr, "__REFS", "__self", "__index", "CallFromField", nullptr, nullptr,
                                         "x",     "y",      "w",      "h",       "r",      "g",             "b",
                                         "a",     "IsDead", "Update", "Render"};
static_assert(sizeof kTexts / sizeof kTexts[0] == kLast + 1, "one text per kept string");

// The text of a kept string; lives for the process.
inline const char* Text(Key key) { return kTexts[key]; }
// Pushes the kept string `text` from the table at `table` (an absolute index):
// kept under the text's address, checked against its letters, so a buffer whose
// words change gets a fresh string. Meant for literals.
void PushName(lua_State* L, int table, const char* text);

}  // namespace LuaKeys
