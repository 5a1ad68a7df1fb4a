/*
 * Gives scripts collision queries through the global table g_collision. GetCollidingObjects checks
 * its arguments and the current state before handing the search to Collision; a failed check logs
 * a warning and returns an empty list, so a script can loop over the result either way.
 */
#include "core/console.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"

namespace CollisionTable {

std::vector<GameObject*> GetCollidingObjects(GameObject* object, int group, bool solidOnly) {
    if (object == nullptr) {
        OV_LOG("[Warning] no object to test; nothing collides.");
        return {};
    }
    // Fetched before the group test, which reads groupCount from it.
    PoolManager* pools = ScriptApi::CurrentPools();
    if (pools == nullptr) {
        OV_LOG("[Warning] no current state; nothing collides.");
        return {};
    }
    // With four groups, 0 to 3 are accepted and 4 or -2 refused; -1 is the one value outside the
    // range that is passed on.
    if (group != -1 && (group < 0 || group >= pools->groupCount)) {
        OV_LOG("[Warning] no pool group %d; nothing collides.", group);
        return {};
    }
    return Collision::GetCollidingObjects(object, *pools, group, solidOnly);
}

bool IsColliding(GenericRect<float> a, GenericRect<float> b) { return Collision::Overlaps(a, b); }

}  // namespace CollisionTable

namespace ScriptApi {

void RegisterCollisionTable(lua_State* L) {
    NewGlobalTable(L, "g_collision");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_collision", "GetCollidingObjects",
                                                    &CollisionTable::GetCollidingObjects);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_collision", "IsColliding", &CollisionTable::IsColliding);
}

}  // namespace ScriptApi
