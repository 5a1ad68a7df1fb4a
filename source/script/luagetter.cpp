/*
 * Reads script values from the Lua stack as C++ numbers, strings, points, rectangles and colours.
 * Each Call picks a default and a converter and hands them to ReadScalar or ReadTable, which
 * resolve the index to an absolute slot, warn and keep the default for nil, and otherwise convert.
 * Removing the value comes last, as conversion still needs it in its slot. ReadPresent converts a
 * slot without a nil test, leaving that to the caller, and ReadInstance collects what a table says
 * of its object handle and type.
 */
#include "script/luagetter.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "script/luakeys.h"

namespace luanumber {

namespace {
// Cuts the fraction, then clamps, because casting a double outside the integer's range is
// undefined in C++. For int32_t, 3e9 gives 2147483647, -2.9 gives -2 and NaN gives 0.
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

// Clamps to the float range: 1e300 and infinity give FLT_MAX, where FiniteFloat below gives 0.
float ToFloat(lua_Number value) {
    if (std::isnan(value)) return 0;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace luanumber

namespace getter_detail {

// Turns a relative index into an absolute one, which stays right while more values are pushed.
// With three values on the stack, -1 gives 3, and -4 or 4 gives 0, meaning no such slot.
int Position(lua_State* L, int index) {
    const int top = lua_gettop(L);
    const int at = index < 0 ? top + index + 1 : index;
    return at >= 1 && at <= top ? at : 0;
}

void Drop(lua_State* L, int position, bool pop) {
    // lua_remove moves the values above down by one, so absolute positions past this one are stale
    // afterwards.
    if (pop && position != 0) lua_remove(L, position);
}

void WarnNil(lua_State* L) { LogPlain("[LuaBase][Warning]Argument %d is nil", lua_gettop(L)); }

void WarnNoSelf() { LogPlain("[LuaBase][Warning] __self is not in the table"); }

void WarnMismatch(const std::string& expected, const std::string& found) {
    LogPlain("[LuaBase][Warning] Type base is not %s.", expected + " Instead is " + found);
}

void WarnUndefined(lua_State* L, const std::string& expected) {
    QuickDebug::DisplayCurrent(L);
    LogPlain("[LuaBase][Warning][%s->%s]Undefined type. Returning as number.", LuaManager::lastCalled.c_str(), expected);
}

// position must be absolute, since the walk pushes keys and values above the table. Entries arrive
// in no fixed order, so each is recorded on its own, and the type is not checked against the cell
// here.
Instance ReadInstance(lua_State* L, int position, const std::string& expected) {
    Instance found;
    lua_pushnil(L);
    while (lua_next(L, position) != 0) {
        // lua_tostring would turn a number key into a string in place and confuse lua_next, so
        // only string keys are read.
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
                // A number under "type" is kept as text but does not match, even if that text
                // equals expected.
                found.typeMatches = kind == LUA_TSTRING && found.foundType == expected;
            }
        }
        lua_pop(L, 1);
    }
    return found;
}

// Calls fill(i, value) for each name of `names` (the i-th) that the table at
// `position` holds, read raw: what a walk over its entries would see, without
// making a string of any key.
template <class F>
void ReadFields(lua_State* L, int position, std::initializer_list<LuaKeys::Key> names, F fill) {
    LuaKeys::PushTable(L);
    const int keys = lua_gettop(L);
    int i = 0;
    for (const LuaKeys::Key name : names) {
        lua_rawgeti(L, keys, name);
        lua_rawget(L, position);
        // A missing name keeps the field's default, but one holding a non-numeric value is filled
        // with 0, as lua_tonumber returns that.
        if (!lua_isnil(L, -1)) fill(i, lua_tonumber(L, -1));
        lua_pop(L, 1);
        // Skipped names count too, so i stays in step with the order of names: in {y = 5}, y is
        // still field 1.
        ++i;
    }
    lua_settop(L, keys - 1);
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
    // An index outside the stack is treated like nil.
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
T ReadTable(lua_State* L, int index, bool pop, T fallback, bool position, const char* tag,
            std::initializer_list<LuaKeys::Key> names, Fill fill) {
    const int at = Position(L, index);
    T result = fallback;
    if (at == 0 || lua_isnil(L, at)) {
        if (position) QuickDebug::DisplayCurrent(L);
        LogPlain((std::string("[LuaBase][Warning]") + tag + "Argument %d is nil").c_str(), lua_gettop(L));
    } else if (!lua_istable(L, at)) {
        if (position) QuickDebug::DisplayCurrent(L);
        LogPlain((std::string("[LuaBase][Warning]") + tag + "Argument %d is not a table").c_str(), lua_gettop(L));
    } else {
        ReadFields(L, at, names, [&](int field, lua_Number value) { fill(result, field, value); });
    }
    Drop(L, at, pop);
    return result;
}

// Clamps to 32 bits, then keeps the low eight: 300 gives 44, while -1 and 1e10 both give 255.
uint8_t LowByte(lua_Number value) { return static_cast<uint8_t>(static_cast<uint32_t>(luanumber::ToInt32(value))); }

// A script's infinity or NaN would become a place or a speed out of every range: it is
// refused, with a line, and 0 stands for it. So is a number no float holds.
float FiniteFloat(lua_Number value, const char* what, int number) {
    if (std::isfinite(value) && std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
    LogPlain("[LuaBase][Warning]%s %d is no finite number; 0 instead", what, number);
    return 0;
}

}  // namespace

template <>
float ReadPresent<float>(lua_State* L, int slot) {
    return FiniteFloat(lua_tonumber(L, slot), "Argument", slot);
}

template <>
double ReadPresent<double>(lua_State* L, int slot) {
    const double value = lua_tonumber(L, slot);
    // A finite double is passed on whole, even 1e300; only infinity and NaN go to FiniteFloat, for
    // its warning and its 0.
    return std::isfinite(value) ? value : FiniteFloat(value, "Argument", slot);
}

template <>
int ReadPresent<int>(lua_State* L, int slot) {
    return luanumber::ToInt32(lua_tonumber(L, slot));
}

template <>
unsigned char ReadPresent<unsigned char>(lua_State* L, int slot) {
    return LowByte(lua_tonumber(L, slot));
}

template <>
unsigned int ReadPresent<unsigned int>(lua_State* L, int slot) {
    // Going through 64 bits lets 4000000000 survive, which ToInt32 would cut to 2147483647.
    // Negative numbers wrap: -1 gives 4294967295.
    return static_cast<unsigned int>(static_cast<uint64_t>(luanumber::ToInt64(lua_tonumber(L, slot))));
}

template <>
bool ReadPresent<bool>(lua_State* L, int slot) {
    // Lua's truth rule applies: 0 and the empty string are true, and only nil and false are false.
    return lua_toboolean(L, slot) != 0;
}

float GenericLuaGetter<float>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<float>(L, index, pop, -1.0f, true, [L](int at) { return ReadPresent<float>(L, at); });
}

double GenericLuaGetter<double>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<double>(L, index, pop, -1.0, true, [L](int at) { return ReadPresent<double>(L, at); });
}

int GenericLuaGetter<int>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<int>(L, index, pop, 0, true, [L](int at) { return ReadPresent<int>(L, at); });
}

unsigned char GenericLuaGetter<unsigned char>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<unsigned char>(L, index, pop, 255, true, [L](int at) { return ReadPresent<unsigned char>(L, at); });
}

unsigned int GenericLuaGetter<unsigned int>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<unsigned int>(L, index, pop, 0xFFFFFFFFu, true,
                                    [L](int at) { return ReadPresent<unsigned int>(L, at); });
}

bool GenericLuaGetter<bool>::Call(lua_State* L, int index, bool pop) {
    return ReadScalar<bool>(L, index, pop, false, false, [L](int at) { return ReadPresent<bool>(L, at); });
}

std::string GenericLuaGetter<std::string>::Call(lua_State* L, int index, bool pop) {
    // nil gives the text "nil" with a warning, whereas a table or boolean gives an empty string
    // without one.
    return ReadScalar<std::string>(L, index, pop, "nil", true, [L](int at) -> std::string {
        const int kind = lua_type(L, at);
        // Values without a text form read as the empty string.
        return kind == LUA_TSTRING || kind == LUA_TNUMBER ? LuaManager::ToText(L, at) : std::string();
    });
}

GenericRect<float> GenericLuaGetter<GenericRect<float>>::Call(lua_State* L, int index, bool pop) {
    using namespace LuaKeys;
    return ReadTable<GenericRect<float>>(L, index, pop, {}, false, "", {kX, kY, kW, kH},
                                         [](GenericRect<float>& r, int field, lua_Number v) {
                                             // This order must match the names passed above, as
                                             // field counts through them. A bad w is reported as
                                             // field 3.
                                             float* const fields[] = {&r.x, &r.y, &r.w, &r.h};
                                             *fields[field] = FiniteFloat(v, "Field", field + 1);
                                         });
}

GenericPoint<float> GenericLuaGetter<GenericPoint<float>>::Call(lua_State* L, int index, bool pop) {
    using namespace LuaKeys;
    return ReadTable<GenericPoint<float>>(L, index, pop, {}, true, "[Point]", {kX, kY},
                                          [](GenericPoint<float>& p, int field, lua_Number v) {
                                              (field == 0 ? p.x : p.y) = FiniteFloat(v, "Field", field + 1);
                                          });
}

GenericPoint<int> GenericLuaGetter<GenericPoint<int>>::Call(lua_State* L, int index, bool pop) {
    using namespace LuaKeys;
    // ToInt32 clamps without a warning: infinity gives 2147483647 here, where the float point
    // gives 0.
    return ReadTable<GenericPoint<int>>(L, index, pop, {}, false, "", {kX, kY},
                                        [](GenericPoint<int>& p, int field, lua_Number v) {
                                            (field == 0 ? p.x : p.y) = luanumber::ToInt32(v);
                                        });
}

SDL_Color GenericLuaGetter<SDL_Color>::Call(lua_State* L, int index, bool pop) {
    using namespace LuaKeys;
    // Starts from opaque black, so {r = 255} alone gives opaque red. Channels wrap rather than
    // clamp: 256 gives 0.
    return ReadTable<SDL_Color>(L, index, pop, SDL_Color{0, 0, 0, 255}, true, "[SDL_Color]", {kR, kG, kB, kA},
                                [](SDL_Color& c, int field, lua_Number v) {
                                    Uint8* const fields[] = {&c.r, &c.g, &c.b, &c.a};
                                    *fields[field] = LowByte(v);
                                });
}
