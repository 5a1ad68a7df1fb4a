#pragma once

#include <functional>
#include <string>
#include <vector>

#include "script/luamanager.h"

// A real Lua state with "__REFS", "__REFS"[0] and the prelude's "CallFromField",
// "MakeState" and "ClearInstances", stored in LuaManager::L; console lines are
// captured. Closing runs the script shutdown order: clear "__REFS" and collect,
// free the call adapters, run the sweeps, close the state.
class ScriptState {
public:
    ScriptState();
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    // Runs a chunk through LuaManager::Pcall; false when it failed.
    bool Run(const std::string& chunk, const std::string& name = "=test");
    // Evaluates an expression and returns its Lua text form.
    std::string Eval(const std::string& expression);
    void Close();

    // A closure over `adapter` with `entry` (LuaCaller::Base<1> or BaseEmpty<1>),
    // stored as the global `name`.
    void Bind(const std::string& name, std::function<int(lua_State*)>* adapter, lua_CFunction entry);
    // A class table _G[name] with its registered metatable, as the class
    // registration makes them; gc and destroy may be null.
    void MakeClass(const std::string& name, lua_CFunction gc, lua_CFunction destroy);

    // Makes the state the current one for "__REFS" (null: id 0).
    static void SetCurrent(const void* state);

    lua_State* L = nullptr;
    std::vector<std::string> lines;
};
