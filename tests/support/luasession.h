#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "script/luamanager.h"
#include "support/files.h"
#include "support/logcapture.h"

namespace testkit {

enum class LuaStart {
    // A state of its own with "__REFS", "__REFS"[0] and the prelude's "CallFromField",
    // "MakeState" and "ClearInstances", stored in LuaManager::L: the call layer
    // without the engine's classes.
    Bare,
    // The script side as the engine starts it: LuaInterface::Startup in a fresh
    // working folder that holds "lua/main.lua" when a main script is given.
    Engine,
    // The state the running game started (a LevelSim's), left to the game to close.
    Game,
};

// A Lua state for one test, with the console's lines captured from before it
// starts. Closing runs the script shutdown order (LuaInterface::Close for the
// engine's; for a bare one: clear "__REFS" and collect, free the call adapters,
// run the sweeps, close the state), and the object closes it when it goes.
class LuaSession {
public:
    explicit LuaSession(LuaStart start = LuaStart::Bare, const std::optional<std::string>& mainScript = {});
    ~LuaSession();
    LuaSession(const LuaSession&) = delete;
    LuaSession& operator=(const LuaSession&) = delete;

    // The live state; null once closed.
    lua_State* L() const;
    // The captured console lines, without the not-started mark.
    const std::vector<std::string>& Lines() const { return log.Lines(); }
    // Runs a chunk through LuaManager::Pcall, so a failure is logged as the engine
    // logs it; false (the error in `lastError`) when it failed.
    bool Run(const std::string& chunk, const std::string& name = "=test");
    // Evaluates an expression; its Lua text form, or "<error>" (the error in `lastError`).
    std::string Eval(const std::string& expression);
    void Close();

    // Sends the script function "print" to the console from here on.
    void RoutePrint();
    // A closure over `adapter` with `entry` (LuaCaller::Base<1> or BaseEmpty<1>),
    // stored as the global `name`.
    void Bind(const std::string& name, std::function<int(lua_State*)>* adapter, lua_CFunction entry);
    // A class table _G[name] with its registered metatable, as the class
    // registration makes them; gc and destroy may be null.
    void MakeClass(const std::string& name, lua_CFunction gc, lua_CFunction destroy);

    // Makes the state the current one for "__REFS" of a bare session (null: id 0).
    static void SetCurrent(const void* state);

    TempFolder dir;
    LogCapture log;
    std::string lastError;

private:
    // Loads the chunk and calls it with `results` results; the error goes to `lastError`.
    bool Call(const std::string& chunk, const std::string& name, int results);

    LuaStart start;
    lua_State* bare = nullptr;
};

}  // namespace testkit
