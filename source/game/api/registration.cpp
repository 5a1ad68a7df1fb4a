#include "game/api/registration.h"

namespace GameApi {

void Register(lua_State* L, AdapterOwner::Adapter* collector) {
    if (L == nullptr) return;
    // Classes before the tables that hand out their objects.
    RegisterGameFunctions(L);
    RegisterQuickTimeEventBlock(L, collector);
    RegisterMovingBlock(L);
    RegisterLevelTable(L);
    RegisterMakerTable(L);
    RegisterControlsTable(L);
    RegisterPlayerTable(L);
}

}  // namespace GameApi
