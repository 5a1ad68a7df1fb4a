#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/luacell.h"
#include "script/luagetter.h"

// Whether the reader of T takes the value at a slot as it is, with no warning and
// no script code: such values are read where they lie, and every value read goes
// off the stack in one step at the end, as the readers' own pops would leave it.
template <class T>
struct ReadsInPlace {
    static bool Can(lua_State*, int) { return false; }
};
template <class T>
    requires std::is_arithmetic_v<T> || std::is_same_v<T, std::string>
struct ReadsInPlace<T> {
    static bool Can(lua_State* L, int slot) { return !lua_isnil(L, slot); }
};
template <class T>
    requires std::is_same_v<T, GenericRect<float>> || std::is_same_v<T, GenericPoint<float>> ||
             std::is_same_v<T, GenericPoint<int>> || std::is_same_v<T, SDL_Color>
struct ReadsInPlace<T> {
    static bool Can(lua_State* L, int slot) { return lua_istable(L, slot); }
};

// Whether reading a T can run no script code: numbers and flags, and the tables
// of points, rectangles and colours, which are read raw by kept names. Strings
// are not: converting a number makes a Lua string.
template <class T>
inline constexpr bool ReadsQuietly = std::is_arithmetic_v<T> || std::is_same_v<T, GenericRect<float>> ||
                                     std::is_same_v<T, GenericPoint<float>> || std::is_same_v<T, GenericPoint<int>> ||
                                     std::is_same_v<T, SDL_Color>;

// Reads a bound call's arguments into C++ values. The last k values on the stack
// are the k parameters; they are read from the top down, the last parameter
// first, each by the reader of its type. A parameter with no value of the call
// left reads as nil, so nothing at or below `floor` (slot 1 of a method call, the
// frame's bottom for a function) is ever read or popped.
template <class... Args>
struct ArgumentReader {
    using Values = std::tuple<std::decay_t<Args>...>;
    static constexpr int k = static_cast<int>(sizeof...(Args));
    // The values an ArgumentKeeper must hold: all k when one parameter is an engine
    // object taken by pointer, whose handle script code could collect mid-call;
    // none when every parameter is copied out before the callable runs.
    static constexpr int kKept = (std::is_pointer_v<std::decay_t<Args>> || ...) ? k : 0;
    // Whether every reader runs no script code and makes no Lua value.
    static constexpr bool kQuiet = (ReadsQuietly<std::decay_t<Args>> && ...);

    static void Read(lua_State* L, int floor, Values& values) {
        if constexpr (k > 0) {
            const int top = lua_gettop(L);
            [&]<size_t... I>(std::index_sequence<I...>) {
                (ReadOne<sizeof...(I) - 1 - I>(L, floor, top, values), ...);
            }(std::make_index_sequence<sizeof...(Args)>{});
            lua_settop(L, top - k > floor ? top - k : floor);
        }
    }

    // Whether the k values from slot `first` on are all there to be read in place.
    static bool InPlace(lua_State* L, int first) {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return (ReadsInPlace<std::tuple_element_t<I, Values>>::Can(L, first + static_cast<int>(I)) && ...);
        }(std::make_index_sequence<sizeof...(Args)>{});
    }
    // Reads them there, popping nothing (only where InPlace holds).
    static void ReadAt(lua_State* L, int first, Values& values) {
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((std::get<I>(values) = ReadThere<std::tuple_element_t<I, Values>>(L, first + static_cast<int>(I))), ...);
        }(std::make_index_sequence<sizeof...(Args)>{});
    }

private:
    template <class Value>
    static Value ReadThere(lua_State* L, int slot) {
        if constexpr (std::is_arithmetic_v<Value>)
            return ReadPresent<Value>(L, slot);
        else
            return GenericLuaGetter<Value>::Call(L, slot, false);
    }

    template <size_t J>
    static void ReadOne(lua_State* L, int floor, int top, Values& values) {
        using Value = std::tuple_element_t<J, Values>;
        const int slot = top - k + 1 + static_cast<int>(J);
        const bool present = slot > floor;
        if (present && ReadsInPlace<Value>::Can(L, slot)) {
            std::get<J>(values) = GenericLuaGetter<Value>::Call(L, slot, false);
            return;
        }
        if (present) {
            lua_settop(L, slot);
        } else {
            lua_settop(L, floor);
            lua_pushnil(L);
        }
        std::get<J>(values) = GenericLuaGetter<Value>::Call(L, -1, true);
        // A reader that leaves its value in place must not shift the others.
        lua_settop(L, present ? slot - 1 : floor);
    }
};

// Keeps the values a bound call reads alive until the callable returns. The
// readers pop them, and script code the callable runs may collect a popped
// object; so they wait on a side thread of the state (upvalue 2 of the closure,
// or the registry's) until this keeper goes. Constructed before the reading.
class ArgumentKeeper {
public:
    ArgumentKeeper(lua_State* L, int k, int floor);
    ~ArgumentKeeper();
    ArgumentKeeper(const ArgumentKeeper&) = delete;
    ArgumentKeeper& operator=(const ArgumentKeeper&) = delete;

    // Pushes the state's side thread, making it first.
    static void PushAnchor(lua_State* L);

private:
    lua_State* anchor_ = nullptr;
    int mark_ = 0;
};

// Holds the value on top of the stack (popped there) on the same side thread while
// a method's arguments are read, so that a collection in between cannot take it.
class SelfKeeper {
public:
    explicit SelfKeeper(lua_State* L);
    ~SelfKeeper();
    SelfKeeper(const SelfKeeper&) = delete;
    SelfKeeper& operator=(const SelfKeeper&) = delete;

    // The cell held, or null when the value is no cell (or nothing is held).
    LuaCell* Cell() const;

private:
    lua_State* anchor_ = nullptr;
    int mark_ = 0;
};

namespace adapter_detail {
// Logs "[operator] <tag>Too few|Too much arguments on function ..." for a call
// with `got` values where `expected` were wanted.
void WarnCount(const char* tag, bool tooMuch, const std::string& name, int expected, int got);
}  // namespace adapter_detail
