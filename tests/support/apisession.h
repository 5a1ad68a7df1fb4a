#pragma once

#include <string>
#include <vector>

#include "script/luainterface.h"
#include "support/logcapture.h"
#include "support/scratchdir.h"

// The script side as the engine starts it: a fresh working directory holding
// "lua/main.lua" (when given), then LuaInterface::Startup. The script function
// "print" is sent to the console, so its lines interleave with the engine's in
// the capture. Closes the script side when it goes.
class ApiSession {
public:
    // Without a main script no "lua/main.lua" is written.
    explicit ApiSession(const std::string* mainScript = nullptr);
    ~ApiSession();
    ApiSession(const ApiSession&) = delete;
    ApiSession& operator=(const ApiSession&) = delete;

    // Sends the script function "print" to the console from here on.
    void RoutePrint();
    // Runs a chunk protected; false (the error in `lastError`) when it failed.
    bool Run(const std::string& chunk);
    // Evaluates an expression; its Lua text form, or "<error>".
    std::string Eval(const std::string& expression);
    void Close();

    const std::vector<std::string>& Lines() const { return log.Lines(); }
    lua_State* L() const { return LuaInterface::Instance()->luaState; }

    ScratchDir dir;
    testsupport::LogCapture log;
    std::string lastError;
};
