#include "core/gamebase.h"
#include "core/genericstate.h"
#include "script/api/enginetables.h"

namespace ScriptApi {

PoolManager* PoolsOf(GenericState* state) {
    if (state == nullptr) return nullptr;
    PoolManager* second = state->GetStatePoolManager();
    return second != nullptr ? second : &state->poolManager;
}

PoolManager* CurrentPools() { return PoolsOf(Game::GetCurrentState()); }

}  // namespace ScriptApi
