#pragma once

extern "C" {
#include <lua.h>
}

// For the length of one pass over script objects, the table of kept names stays
// on the stack of the script state, so that each object's walk to its instance
// starts from that slot rather than from the registry; the error handler of the
// engine's calls stays beside it, so that each call is made with it in place
// rather than fetching and inserting it. Passes nest; a pass without the script
// service keeps nothing.
class WalkScope {
public:
    WalkScope();
    ~WalkScope();
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

    // The slots of the kept table, of the prelude's own caller (as the table
    // holds it) and of the calls' error handler (0 when it could not be had) of
    // the innermost scope when it is L's and still in place; else all 0.
    struct Kept {
        int keys = 0;
        int prelude = 0;
        int noter = 0;
    };
    static Kept Find(lua_State* L);
    // Pushes the kept table: a copy of the innermost scope's when there is one,
    // else the registry's. Gives what Find gave.
    static Kept PushKeys(lua_State* L);

private:
    lua_State* L = nullptr;
    int slot = 0;
    bool noter = false;
    const void* keys = nullptr;
    WalkScope* outer = nullptr;

    static inline WalkScope* innermost = nullptr;
};
