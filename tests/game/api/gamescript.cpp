#include "gamescript.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/api/registration.h"

namespace apitest {

GameScript::GameScript() {
    static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
    GameApi::Register(lua.L(), &collector);
    GameApi::RegisterCameraExtras(lua.L());
    // The state was pushed with the game's services off: its "__REFS" table is made here.
    char made[96];
    std::snprintf(made, sizeof made, "MakeState(%.0f, 0)", LuaManager::IdOf(pushed.state));
    Must(made);
}

void GameScript::Must(const std::string& chunk) { EXPECT_TRUE(lua.Run(chunk)) << chunk << "\n" << lua.lastError; }

}  // namespace apitest
