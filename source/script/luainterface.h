#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/luamanager.h"

// A countdown that runs a named script's "timer" function when it expires.
struct ScriptTimer {
    float remaining = 0;  // frame-time units
    std::string scriptName;
};

// The engine's script facade: starts the Lua state with the prelude and the
// engine's script classes and tables, runs "lua/main.lua", counts the script
// timers each frame and closes the script side at exit.
class LuaInterface {
public:
    LuaInterface() = default;
    ~LuaInterface();
    LuaInterface(const LuaInterface&) = delete;
    LuaInterface& operator=(const LuaInterface&) = delete;

    static LuaInterface* Instance();

    void Startup();
    void RegisterClasses();
    void Update(float dt);
    bool RunTimer(std::string name);
    void Close();

    // The named-script interface over the global table "SCRIPTS". Each leaves
    // the Lua stack as it found it, apart from what it says it pushes.
    void InsertInt(int value);
    void InsertFloat(float value);
    void InsertPointer(void* value);
    bool Call();
    bool CallScript(std::string path, std::string function);
    bool GetGlobal(std::string name);
    bool GetMember(std::string key);
    bool GetMember(int key);
    bool CallClear();
    // Push the script's "code" (or the named field) for Insert* and Call.
    bool LoadPrepare(std::string name);
    bool LoadPrepareC(std::string name, std::string field);
    bool RunScript(std::string name);

    std::unordered_map<std::string, unsigned int> scriptIds;
    std::map<int, std::string> scriptKeys;
    lua_State* luaState = nullptr;
    int argCount = 0;
    std::vector<ScriptTimer> timers;

private:
    // The "SCRIPTS" entry key of a script name, or empty when it has none.
    std::string KeyOf(const std::string& name);
    // Pushes SCRIPTS[key][field]; false (nothing pushed) when SCRIPTS[key] is no table.
    bool PushScriptField(const std::string& key, const char* field);
};
