#pragma once

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "script/luacell.h"
#include "script/luamemory.h"

// The name of the script function last entered. The crossings that run many times a
// frame keep a pointer to a name that lives on (a literal, a binder's own name);
// any other text is copied in, as a string would be.
class CalledName {
public:
    CalledName(const char* kept) : text(kept) {}
    // A copy owns a copied text of its own; a kept name stays kept.
    CalledName(const CalledName& other) : text(other.text) {
        if (other.Owns()) *this = other.text;
    }
    CalledName& operator=(const CalledName& other) {
        if (this == &other) return *this;
        if (other.Owns()) return *this = other.text;
        text = other.text;
        return *this;
    }
    CalledName& operator=(const char* copied) {
        owned.assign(copied);
        text = owned.c_str();
        return *this;
    }
    CalledName& operator=(const std::string& copied) { return *this = copied.c_str(); }
    // `name` must stay as it is until the next entry, or until Own is called.
    void Keep(const char* name) { text = name; }
    // Copies a kept name in before what it points to goes.
    void Own() {
        if (!Owns()) *this = text;
    }

    const char* c_str() const { return text; }
    std::string str() const { return text; }
    friend bool operator==(const CalledName& name, const char* other) { return std::strcmp(name.text, other) == 0; }
    friend bool operator==(const CalledName& name, const std::string& other) { return other == name.text; }
    friend std::ostream& operator<<(std::ostream& out, const CalledName& name) { return out << name.text; }

private:
    bool Owns() const { return text == owned.c_str(); }

    const char* text;
    std::string owned;
};

// The Lua state shared by the engine and its scripts, and what every crossing
// between them needs.
class LuaManager {
public:
    // Null until the script interface starts, null again after it closes.
    static lua_State* L;
    // Switches on the trace lines of the collection hooks; nothing sets it.
    static bool IsDebug;
    // The script function last entered, named in error lines; never restored.
    static CalledName lastCalled;
    // The call adapters of the bound closures, freed at script shutdown.
    static std::vector<std::function<int(lua_State*)>*> ptrs;
    // One shutdown sweep per registered class: deletes what scripts still own.
    static std::vector<std::function<void()>> eraseLambdas;
    // The state whose instances "__REFS" files; the game's current state unless a
    // test puts its own in.
    static const void* (*currentState)();

    // lua_pcall on L; on failure logs the error and a traceback, restores the stack.
    static bool Pcall(int nargs, int nresults, int errfunc) { return Pcall(L, nargs, nresults, errfunc); }
    // Without an errfunc of the caller's, a handler notes where the error was raised,
    // which bounds how often errors from one place are logged, whatever their text.
    static bool Pcall(lua_State* state, int nargs, int nresults, int errfunc);
    // The failed call's report: its lines, the stack back to `base`; false.
    static bool Failed(lua_State* state, int status, int base);

    // The state scripts are acting in (null without one), and its id: its address
    // as a number, 0 without a state.
    static const void* CurrentState() { return currentState != nullptr ? currentState() : nullptr; }
    static lua_Number CurrentStateId();
    static lua_Number IdOf(const void* object) {
        return static_cast<lua_Number>(reinterpret_cast<uintptr_t>(object));
    }

    // A printable form of any value: strings as they are, numbers as Lua writes
    // them, anything else as its type and address.
    static std::string ToText(lua_State* L, int index);

    // Reports that would come with every call (an error that comes again word for
    // word, a prelude function that is missing) are kept short; a new state starts
    // with a clean slate.
    static void ForgetReports();
    // True the first time `name` is missing since it was last there.
    static bool FirstTimeMissing(const std::string& name, bool missing);
    // The same, without making a string while nothing is missing (every event asks).
    static bool FirstTimeMissing(const char* name, bool missing) {
        if (!missing && !anyMissing) return false;
        return FirstTimeMissing(std::string(name), missing);
    }

    // Whether any name is noted as missing now.
    static bool anyMissing;

    // debug.traceback of the value at `message`, read raw and run protected (a
    // script may have replaced either); false when there is none. Stack unchanged.
    static bool Traceback(lua_State* L, int message, std::string& trace);

    // The engine object behind slot 1 (an instance table or a data proxy): pushes
    // its "__self" and returns the object when the cell holds one of class T.
    template <class T>
    static T* GetSelf(lua_State* state) {
        if (lua_istable(state, 1))
            lua_getfield(state, 1, "__self");
        else
            lua_pushnil(state);
        return LuaCells::As<T>(LuaCells::At(state, -1));
    }
    template <class T>
    static T* GetSelf() {
        return GetSelf<T>(L);
    }
};
