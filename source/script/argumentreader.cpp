/*
 * Keeps Lua values reachable on a side thread while a bound call uses them, and words the warnings
 * about argument counts. Both keepers take the thread from upvalue 2 of the running closure, or
 * else from the registry through PushAnchor. Each notes the thread's top, puts its values above it
 * and cuts back to it when destroyed, so keepers must end in the reverse order of their creation.
 */
#include "script/argumentreader.h"

#include "core/console.h"

namespace {
// Only its address matters, as a registry key that no other code can share by accident.
char anchorKey;
}  // namespace

void ArgumentKeeper::PushAnchor(lua_State* L) {
    lua_pushlightuserdata(L, &anchorKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isthread(L, -1)) return;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &anchorKey);
    lua_newthread(L);
    lua_pushvalue(L, -1);
    // The stack goes from key, thread, thread to thread, key, thread; the rawset then takes the
    // upper two and leaves one thread on top.
    lua_insert(L, -3);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

ArgumentKeeper::ArgumentKeeper(lua_State* L, int k, int floor) {
    if (k <= 0) return;
    const int top = lua_gettop(L);
    // With top 5, k 2 and floor 1, slots 4 and 5 are kept; with top 2 and k 3, only slot 2 is, as
    // the floor cuts the range.
    const int from = top - k > floor ? top - k + 1 : floor + 1;
    const int count = top - from + 1;
    if (count <= 0 || !lua_checkstack(L, count + 2)) return;
    lua_State* anchor = lua_tothread(L, lua_upvalueindex(2));
    if (anchor == nullptr) {
        PushAnchor(L);
        anchor = lua_tothread(L, -1);
        lua_pop(L, 1);
    }
    if (anchor == nullptr || !lua_checkstack(anchor, count)) return;
    anchor_ = anchor;
    mark_ = lua_gettop(anchor);
    for (int slot = from; slot <= top; ++slot) lua_pushvalue(L, slot);
    lua_xmove(L, anchor, count);
}

ArgumentKeeper::~ArgumentKeeper() {
    if (anchor_ != nullptr) lua_settop(anchor_, mark_);
}

SelfKeeper::SelfKeeper(lua_State* L) {
    lua_State* anchor = lua_tothread(L, lua_upvalueindex(2));
    if (anchor == nullptr && lua_checkstack(L, 2)) {
        ArgumentKeeper::PushAnchor(L);
        anchor = lua_tothread(L, -1);
        lua_pop(L, 1);
    }
    if (anchor == nullptr || !lua_checkstack(anchor, 1)) {
        // The value is popped on this path too, so the caller finds the same stack height either
        // way, and Cell() gives null.
        lua_pop(L, 1);
        return;
    }
    anchor_ = anchor;
    mark_ = lua_gettop(anchor);
    lua_xmove(L, anchor, 1);
}

SelfKeeper::~SelfKeeper() {
    if (anchor_ != nullptr) lua_settop(anchor_, mark_);
}

LuaCell* SelfKeeper::Cell() const { return anchor_ != nullptr ? LuaCells::At(anchor_, mark_ + 1) : nullptr; }

namespace adapter_detail {

void WarnCount(const char* tag, bool tooMuch, const std::string& name, int expected, int got) {
    const std::string format =
        std::string(tag) + (tooMuch ? "Too much" : "Too few") + " arguments on function %s. Expected %d got %d";
    LogTagged("operator()", format.c_str(), name, expected, got);
}

}  // namespace adapter_detail
