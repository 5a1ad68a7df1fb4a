/*
 * Picks the pools for a state: what GetStatePoolManager returns, else the state's own poolManager
 * member, and null without a state.
 */
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "script/api/enginetables.h"

namespace ScriptApi {

PoolManager* PoolsOf(GenericState* state) {
    if (state == nullptr) return nullptr;
    PoolManager* second = state->GetStatePoolManager();
    return second != nullptr ? second : &state->poolManager;
}

PoolManager* CurrentPools() { return PoolsOf(Game::GetCurrentState()); }

}  // namespace ScriptApi
