#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "core/console.h"
#include "core/geometry.h"
#include "core/orvik.h"
#include "graphics/text.h"
#include "script/luamanager.h"
#include "script/quickdebug.h"

class GameObject;
class LuaUi;
class Sprite;
class ColorReplacer;

// Script numbers become engine numbers by one rule: NaN reads as 0, and a number
// beyond the target's range reads as the nearest end of that range. The float
// readers refuse what is not finite as a float (a line, and 0).
namespace luanumber {
int32_t ToInt32(lua_Number value);
int64_t ToInt64(lua_Number value);
float ToFloat(lua_Number value);
}  // namespace luanumber

// The readers of script arguments. Call(L, -1, true) converts the top value, and
// removes it in the branches where the reader's rule says so. A bad value gives
// the reader's fixed default and a warning line, never a script error.
template <class T>
struct GenericLuaGetter;

#define OV_SCALAR_GETTER(T)                                  \
    template <>                                              \
    struct GenericLuaGetter<T> {                             \
        static T Call(lua_State* L, int index, bool pop);    \
    }
OV_SCALAR_GETTER(float);
OV_SCALAR_GETTER(double);
OV_SCALAR_GETTER(int);
OV_SCALAR_GETTER(unsigned char);
OV_SCALAR_GETTER(unsigned int);
OV_SCALAR_GETTER(bool);
OV_SCALAR_GETTER(std::string);
OV_SCALAR_GETTER(GenericRect<float>);
OV_SCALAR_GETTER(GenericPoint<float>);
OV_SCALAR_GETTER(GenericPoint<int>);
OV_SCALAR_GETTER(SDL_Color);
#undef OV_SCALAR_GETTER

// A number or flag that is there, not nil, at the absolute `slot`, converted as
// its reader converts it; nothing is popped, and only a refused number is logged.
template <class T>
T ReadPresent(lua_State* L, int slot);
template <>
float ReadPresent<float>(lua_State* L, int slot);
template <>
double ReadPresent<double>(lua_State* L, int slot);
template <>
int ReadPresent<int>(lua_State* L, int slot);
template <>
unsigned char ReadPresent<unsigned char>(lua_State* L, int slot);
template <>
unsigned int ReadPresent<unsigned int>(lua_State* L, int slot);
template <>
bool ReadPresent<bool>(lua_State* L, int slot);

// How an object argument is copied out of the object a script handle names, and
// what stands in for a missing one. Classes whose copies need care specialise it.
template <class T>
struct ScriptCopy {
    static T Default() { return T(); }
    static T From(const T& source) { return source; }
};

// A Text taken from a script keeps the source's settings but not its texture:
// the copy renders one of its own, so neither text ever frees the other's.
template <>
struct ScriptCopy<Text> {
    static Text Default() { return Text(); }
    static Text From(const Text& source) { return Text(source); }
};

namespace getter_detail {

// The absolute index of the value read, or 0 when nothing is there to read
// (never a slot below the calling function's own).
int Position(lua_State* L, int index);
void Drop(lua_State* L, int position, bool pop);

// What the walk of an instance table found.
struct Instance {
    bool hasUserdata = false;
    LuaCell* cell = nullptr;
    std::string foundType = "?";
    bool typeMatches = false;
};
Instance ReadInstance(lua_State* L, int position, const std::string& expected);
void WarnMismatch(const std::string& expected, const std::string& found);
void WarnNil(lua_State* L);
void WarnNoSelf();
void WarnUndefined(lua_State* L, const std::string& expected);

// The name to blame in a mismatch: the "type" field when it is wrong, else the
// class the cell really holds.
inline std::string Blame(const Instance& found) {
    if (!found.typeMatches || found.cell == nullptr) return found.foundType;
    return *found.cell->cls->typeName;
}

}  // namespace getter_detail

// Readers of engine objects given as instance tables: the pointer only when the
// handle holds an object of class T or of a class derived from it.
template <class T>
struct PointerGetter {
    static T* Call(lua_State* L, int index, bool pop) {
        using namespace getter_detail;
        const std::string& expected = Types::NameOf<T>();
        const int at = Position(L, index);
        if (at == 0 || lua_isnil(L, at)) {
            WarnNil(L);
            Drop(L, at, pop);
            return nullptr;
        }
        if (!lua_istable(L, at)) {
            LogPlain("[LuaBase][Warning][%s]Argument %d is not a table", expected, lua_gettop(L));
            Drop(L, at, pop);
            return nullptr;
        }
        const Instance found = ReadInstance(L, at, expected);
        if (!found.hasUserdata) {
            WarnNoSelf();
            return nullptr;
        }
        T* object = LuaCells::As<T>(found.cell);
        if (object == nullptr && found.cell != nullptr && found.cell->object != nullptr)
            WarnMismatch(expected, *found.cell->cls->typeName);
        Drop(L, at, pop);
        return object;
    }
};

// Readers of engine objects passed by value: a copy, or the default object when
// the handle is empty or of another class.
template <class T>
struct ObjectGetter {
    static T Call(lua_State* L, int index, bool pop) {
        using namespace getter_detail;
        const std::string& expected = Types::NameOf<T>();
        const int at = Position(L, index);
        if (at == 0 || lua_isnil(L, at)) {
            WarnNil(L);
            Drop(L, at, pop);
            return ScriptCopy<T>::Default();
        }
        if (!lua_istable(L, at)) {
            WarnUndefined(L, expected);
            return ScriptCopy<T>::Default();
        }
        const Instance found = ReadInstance(L, at, expected);
        if (!found.hasUserdata) {
            WarnNoSelf();
            return ScriptCopy<T>::Default();
        }
        T* object = LuaCells::As<T>(found.cell);
        const bool live = found.cell != nullptr && found.cell->object != nullptr;
        if (live && (!found.typeMatches || object == nullptr)) {
            WarnMismatch(expected, Blame(found));
            object = nullptr;
        }
        if (object == nullptr) {
            Drop(L, at, pop);
            return ScriptCopy<T>::Default();
        }
        T copy = ScriptCopy<T>::From(*object);
        Drop(L, at, pop);
        return copy;
    }
};

// The numbers a script may give for an enumeration. A type without a fixed
// underlying type holds nothing else: loading any other value is undefined.
template <class T>
struct EnumValues {
    static bool Has(int32_t) { return true; }
};
template <>
struct EnumValues<SDL_RendererFlip> {
    static bool Has(int32_t value) {
        return value == SDL_FLIP_NONE || value == SDL_FLIP_HORIZONTAL || value == SDL_FLIP_VERTICAL;
    }
};

// Enumerations come from scripts as plain numbers; no script handle holds one,
// so a table only ever gives 0. A number that is none of the type's values gives 0.
template <class T>
struct EnumGetter {
    static T Call(lua_State* L, int index, bool pop) {
        using namespace getter_detail;
        const std::string& expected = Types::NameOf<T>();
        const int at = Position(L, index);
        if (at == 0 || lua_isnil(L, at)) {
            WarnNil(L);
            Drop(L, at, pop);
            return static_cast<T>(0);
        }
        if (!lua_istable(L, at)) {
            WarnUndefined(L, expected);
            const int32_t value = luanumber::ToInt32(lua_tonumber(L, at));
            if (EnumValues<T>::Has(value)) return static_cast<T>(value);
            LogPlain("[LuaBase][Warning][%s]Argument %d: %d is none of its values; 0 instead", expected, at, value);
            return static_cast<T>(0);
        }
        const Instance found = ReadInstance(L, at, expected);
        if (!found.hasUserdata) {
            WarnNoSelf();
            return static_cast<T>(0);
        }
        if (found.cell != nullptr && found.cell->object != nullptr) WarnMismatch(expected, Blame(found));
        Drop(L, at, pop);
        return static_cast<T>(0);
    }
};

template <>
struct GenericLuaGetter<GameObject*> : PointerGetter<GameObject> {};
template <>
struct GenericLuaGetter<LuaUi*> : PointerGetter<LuaUi> {};
template <>
struct GenericLuaGetter<Sprite> : ObjectGetter<Sprite> {};
template <>
struct GenericLuaGetter<Text> : ObjectGetter<Text> {};
template <>
struct GenericLuaGetter<ColorReplacer> : ObjectGetter<ColorReplacer> {};
template <>
struct GenericLuaGetter<TextStyle> : EnumGetter<TextStyle> {};
template <>
struct GenericLuaGetter<SDL_RendererFlip> : EnumGetter<SDL_RendererFlip> {};
