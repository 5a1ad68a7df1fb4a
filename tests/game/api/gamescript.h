#pragma once

// The script side as the game has it once it has loaded: the engine's API with the
// game's over it, and a current state with object pools and its "__REFS" table.
#include <string>

#include "objects/poolmanager.h"
#include "support/luasession.h"
#include "support/pushedstate.h"

namespace apitest {

class GameScript {
public:
    GameScript();
    GameScript(const GameScript&) = delete;
    GameScript& operator=(const GameScript&) = delete;

    // A chunk that must run; its error goes to the test's failure message.
    void Must(const std::string& chunk);
    std::string Eval(const std::string& expression) { return lua.Eval(expression); }
    PoolManager& Pools() { return *pushed.state->GetStatePoolManager(); }

    testkit::LuaSession lua{testkit::LuaStart::Engine};
    testkit::PushedState pushed{new testkit::IdleState};
};

}  // namespace apitest
