#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/luagamestate.h"
#include "script/luaobject.h"
#include "script/luaui.h"
#include "support/luasession.h"

// The script classes "LuaGameState", "LuaObject", "LuaUi" and "GameObject" as the
// class registration will make them, with only what these tests call: the
// constructors as the globals NewLuaGameState(), NewLuaObject(x, y) and
// NewLuaUi(), the methods Setup, Destroy, GetPoolIndex and AddComponent, the
// global AddWindow(ui), and the properties canClose, perspective, forceUpdate and
// forceRender. Events use the game's current state, as in the program.
class ScriptDriven {
public:
    explicit ScriptDriven(testkit::LuaSession& script);
    ~ScriptDriven();
    ScriptDriven(const ScriptDriven&) = delete;
    ScriptDriven& operator=(const ScriptDriven&) = delete;

    // The engine object behind the instance held by a script global, or null.
    template <class T>
    T* Object(const std::string& global) {
        lua_getglobal(script.L(), global.c_str());
        T* object = nullptr;
        if (lua_istable(script.L(), -1)) {
            lua_getfield(script.L(), -1, "__self");
            object = LuaCells::As<T>(LuaCells::At(script.L(), -1));
            lua_pop(script.L(), 1);
        }
        lua_pop(script.L(), 1);
        return object;
    }
    // Gives the state its own table in "__REFS", as the prelude does when a state is pushed.
    void MakeStateTable(const void* state);
    // The script's list `name` as one line, its entries joined by spaces; empties it.
    std::string Take(const std::string& name);

    testkit::LuaSession& script;

private:
    void Bind(const std::string& name, lua_CFunction entry, std::function<int(lua_State*)> adapter);

    std::vector<std::unique_ptr<std::function<int(lua_State*)>>> adapters;
    const void* (*savedCurrent)();
};
