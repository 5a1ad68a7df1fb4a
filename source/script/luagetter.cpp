#include "script/luagetter.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace luanumber {

namespace {
template <class I>
I Saturate(lua_Number value) {
    if (std::isnan(value)) return 0;
    const lua_Number truncated = std::trunc(value);
    if (truncated <= static_cast<lua_Number>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    // The largest value of a 64-bit integer is not a double: compare against 2^63.
    if (truncated >= -static_cast<lua_Number>(std::numeric_limits<I>::min()) - (sizeof(I) < 8 ? 1 : 0))
        return std::numeric_limits<I>::max();
    return static_cast<I>(truncated);
}
}  // namespace

int32_t ToInt32(lua_Number value) { return Saturate<int32_t>(value); }
int64_t ToInt64(lua_Number value) { return Saturate<int64_t>(value); }

float ToFloat(lua_Number value) {
    if (std::isnan(value)) return 0;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace luanumber

namespace getter_detail {

int Position(lua_State* L, int index) {
    const int top = lua_gettop(L);
    const int at = index < 0 ? top + index + 1 : index;
    return at >= 1 && at <= top ? at : 0;
}

void Drop(lua_State* L, int position, bool pop) {
    if (pop && position != 0) lua_remove(L, position);
}

void WarnNil(lua_State* L) { LogPlain("[LuaBase][Warning]Argument %d is nil", lua_gettop(L)); }

void WarnNoSelf() { LogPlain("[LuaBase][Warning] __self is not in the table"); }

void WarnMismatch(const std::string& expected, const std::string& found) {
    LogPlain("[LuaBase][Warning] Type base is not %s.", expected + " Instead is " + found);
}

void WarnUndefined(lua_State* L, const std::string& expected) {
    QuickDebug::DisplayCurrent(L);
    LogPlain("[LuaBase][Warning][%s->%s]Undefined type. Returning as number.", LuaManager::lastCalled, expected);
}

Instance ReadInstance(lua_State* L, int position, const std::string& expected) {
    Instance found;
    lua_pushnil(L);
    while (lua_next(L, position) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            const std::string key = lua_tostring(L, -2);
            if (key == "__self") {
                if (lua_type(L, -1) == LUA_TUSERDATA) {
                    found.hasUserdata = true;
                    found.cell = LuaCells::At(L, -1);
                } else {
                    orvik::outstream out;
                    out << "No obj\n";
                }
            } else if (key == "type") {
                const int kind = lua_type(L, -1);
                found.foundType = kind == LUA_TSTRING || kind == LUA_TNUMBER ? LuaManager::ToText(L, -1) : "?";
                found.typeMatches = kind == LUA_TSTRING && found.foundType == expected;
            }
        }
        lua_pop(L, 1);
    }
    return found;
}

// Calls field(name, value) for every string-keyed entry of the table; other keys
// are skipped untouched, since converting a key would break the walk.
template <class F>
void WalkFields(lua_State* L, int position, F field) {
    lua_pushnil(L);
    while (lua_next(L, position) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) field(lua_tostring(L, -2), lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

}  // namespace getter_detail

using namespace getter_detail;

namespace {

// The common frame of the number readers: nil gives the default after the
// warning (with the script position unless told otherwise); the value always goes.
template <class T, class Convert>
T ReadScalar(lua_State* L, int index, bool pop, T fallback, bool position, Convert convert) {
    const int at = Position(L, index);
    T result = fallback;
    if (at == 0 || lua_isnil(L, at)) {
        if (position) QuickDebug::DisplayCurrent(L);
        WarnNil(L);
    } else {
        result = convert(at);
    }
    Drop(L, at, pop);
    return result;
}

// The common frame of the table readers.
template <class T, class Fill>
T ReadTable(lua_State* L, int index, bool pop, T fallback, bool position, const char* tag, Fill fill) {
    const int at = Position(L, index);
    T result = fallback;
    if (at == 0 || lua_isnil(L, at)) {
        if (position) QuickDebug::DisplayCurrent(L);
        LogPlain((std::string("[LuaBase][Warning]") + tag + "Argument %d is nil").c_str(), lua_gettop(L));
    } else if (!lua_istable(L, at)) {
        if (position) QuickDebug::DisplayCurrent(L);
        LogPlain((std::string("[LuaBase][Warning]") + tag + "Argument %d is not a table").c_str(), lua_gettop(L));
    } else {
        WalkFields(L, at, [&](const char* name, lua_Number value) { fill(result, std::string(name), value); });
    }
    Drop(L, at, pop);
    return result;
}

uint8_t LowByte(lua_Number value) { return static_cast<uint8_t>(static_cast<uint32_t>(luanumber::ToInt32(value))); }

}  // namespace

float GenericLuaGetter<float>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<float>(L, index, pop, -1.0f, true,
                             [L](int at) { return luanumber::ToFloat(lua_tonumber(L, at)); });
}

double GenericLuaGetter<double>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<double>(L, index, pop, -1.0, true, [L](int at) {
        const double value = lua_tonumber(L, at);
        return std::isnan(value) ? 0.0 : value;
    });
}

int GenericLuaGetter<int>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<int>(L, index, pop, 0, true, [L](int at) { return luanumber::ToInt32(lua_tonumber(L, at)); });
}

unsigned char GenericLuaGetter<unsigned char>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<unsigned char>(L, index, pop, 255, true, [L](int at) { return LowByte(lua_tonumber(L, at)); });
}

unsigned int GenericLuaGetter<unsigned int>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<unsigned int>(L, index, pop, 0xFFFFFFFFu, true, [L](int at) {
        return static_cast<unsigned int>(static_cast<uint64_t>(luanumber::ToInt64(lua_tonumber(L, at))));
    });
}

bool GenericLuaGetter<bool>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<bool>(L, index, pop, false, false, [L](int at) { return lua_toboolean(L, at) != 0; });
}

std::string GenericLuaGetter<std::string>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<std::string>(L, index, pop, "nil", true, [L](int at) -> std::string {
        const int kind = lua_type(L, at);
        // Values without a text form read as the empty string.
        return kind == LUA_TSTRING || kind == LUA_TNUMBER ? LuaManager::ToText(L, at) : std::string();
    });
}

GenericRect<float> GenericLuaGetter<GenericRect<float>>::Call(lua_State* L, int index, bool pop) {
    return ReadTable<GenericRect<float>>(L, index, pop, {}, false, "",
                                         [](GenericRect<float>& r, const std::string& name, lua_Number v) {
                                             const float value = luanumber::ToFloat(v);
                                             if (name == "x")
                                                 r.x = value;
                                             else if (name == "y")
                                                 r.y = value;
                                             else if (name == "w")
                                                 r.w = value;
                                             else if (name == "h")
                                                 r.h = value;
                                         });
}

GenericPoint<float> GenericLuaGetter<GenericPoint<float>>::Call(lua_State* L, int index, bool pop) {
    return ReadTable<GenericPoint<float>>(L, index, pop, {}, true, "[Point]",
                                          [](GenericPoint<float>& p, const std::string& name, lua_Number v) {
                                              if (name == "x") p.x = luanumber::ToFloat(v);
                                              if (name == "y") p.y = luanumber::ToFloat(v);
                                          });
}

GenericPoint<int> GenericLuaGetter<GenericPoint<int>>::Call(lua_State* L, int index, bool pop) {
    return ReadTable<GenericPoint<int>>(L, index, pop, {}, false, "",
                                        [](GenericPoint<int>& p, const std::string& name, lua_Number v) {
                                            if (name == "x") p.x = luanumber::ToInt32(v);
                                            if (name == "y") p.y = luanumber::ToInt32(v);
                                        });
}

SDL_Color GenericLuaGetter<SDL_Color>::Call(lua_State* L, int index, bool pop) {
    return ReadTable<SDL_Color>(L, index, pop, SDL_Color{0, 0, 0, 255}, true, "[SDL_Color]",
                                [](SDL_Color& c, const std::string& name, lua_Number v) {
                                    if (name == "r")
                                        c.r = LowByte(v);
                                    else if (name == "g")
                                        c.g = LowByte(v);
                                    else if (name == "b")
                                        c.b = LowByte(v);
                                    else if (name == "a")
                                        c.a = LowByte(v);
                                });
}
