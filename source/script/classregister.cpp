/*
 * Holds the parts of class registration that do not depend on the class type: error texts, a
 * warning, and the reading of an object address from the stack.
 */
#include "script/classregister.h"

#include <cmath>

#include "core/console.h"

namespace class_detail {

std::string TableExpected(lua_State* L, const std::string& function) {
    const char* got = lua_gettop(L) >= 1 ? luaL_typename(L, 1) : "no value";
    return "bad argument #1 to '" + function + "' (table expected, got " + got + ")";
}

std::string NoStateTable() { return "[LUA]No table for the current state in __REFS."; }

void WarnMissingClass(const std::string& className, const std::string& method) {
    LogTagged("RegisterClassMethod", "[LUA]Class table %s is missing; method %s is not bound.", className, method);
}

uintptr_t PopAddress(lua_State* L) {
    // A value that is not a number stays on the stack; only a number is popped.
    if (lua_type(L, -1) != LUA_TNUMBER) return 0;
    const lua_Number number = lua_tonumber(L, -1);
    lua_pop(L, 1);
    // Written as a negation so that NaN is refused as well; 2^64 is excluded because the cast
    // could not hold it, and 1.5 fails the floor test.
    if (!(number >= 1) || number >= 18446744073709551616.0 || std::floor(number) != number)
        return 0;
    return static_cast<uintptr_t>(number);
}

}  // namespace class_detail
