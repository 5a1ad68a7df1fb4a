#include "core/saturate.h"
#include "game/api/gametables.h"
#include "game/api/registration.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/levelclass.h"
#include "script/api/registration.h"
#include "script/classregister.h"

// Blocks made in the current state's pools and handed back. They are called with a
// dot and the class table first, which becomes the instance's metatable.
namespace MakerTable {

void MovingBlock(int x, int y, float vx, float vy, std::string kind) {
    const GenericPoint<float> speed{orvik::HoldToPixels(vx), orvik::HoldToPixels(vy)};
    auto* made = static_cast<::MovingBlock*>(
        SpawnInCurrentState(::MovingBlock(orvik::ToPixels(x), orvik::ToPixels(y), speed, std::move(kind))));
    ClassRegister<::MovingBlock>::RegisterObject(LuaManager::L, "MovingBlock", made, true);
}

void QuickTimeEventBlock(int x, int y) {
    auto* made = static_cast<::QuickTimeEventBlock*>(
        SpawnInCurrentState(::QuickTimeEventBlock(orvik::ToPixels(x), orvik::ToPixels(y), "lua")));
    ClassRegister<::QuickTimeEventBlock>::RegisterObject(LuaManager::L, "QuickTimeEventBlock", made, true);
}

}  // namespace MakerTable

namespace GameApi {

void RegisterMakerTable(lua_State* L) {
    ScriptApi::NewGlobalTable(L, "g_maker");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_maker", "MovingBlock", &MakerTable::MovingBlock);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_maker", "QuickTimeEventBlock",
                                                    &MakerTable::QuickTimeEventBlock);
}

}  // namespace GameApi
