#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "objects/gameobject.h"
#include "objects/poolmanager.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/classregister.h"
#include "script/typeobserver.h"

// A script's handle on any game object the engine holds: what a script can call
// on it, in registration order, and its property.
namespace ScriptApi {

namespace {

bool Holds(PoolManager* pools, uintptr_t address) {
    if (pools == nullptr) return false;
    for (GameObject* object : pools->ScanList(-1))
        if (reinterpret_cast<uintptr_t>(object) == address) return true;
    return false;
}

// A live object of the current state at that address, or null: a number that
// names nothing alive is refused, never taken for an object.
GameObject* LiveObjectAt(uintptr_t address) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) return nullptr;
    if (!Holds(PoolsOf(state), address) && !Holds(&state->poolManager, address)) return nullptr;
    GameObject* object = reinterpret_cast<GameObject*>(address);
    return object->IsDead() ? nullptr : object;
}

GameObject* WrapExisting(lua_State* L) {
    if (lua_gettop(L) < 2 || lua_isnil(L, -1)) {
        LogPlain("[LuaBase][Warning]Argument %d is nil", lua_gettop(L));
        if (lua_gettop(L) > 1) lua_pop(L, 1);
        return nullptr;
    }
    static const ClassRegister<GameObject>::Factory checked =
        ClassRegister<GameObject>::CheckedAddressFactory(&LiveObjectAt);
    return checked(L);
}

}  // namespace

void RegisterGameObject(lua_State* L) {
    using Class = ClassRegister<GameObject>;
    // Only a handle: no collection hook, no destroy, nothing swept at shutdown.
    Class::RegisterClassVirtual(L, "GameObject", &WrapExisting, nullptr);
    Class::RegisterClassMethod(L, "GameObject", "Is", &GameObject::Is);
    Class::RegisterClassMethod(L, "GameObject", "GetMyRef", &GameObject::GetMyRef);
    Class::RegisterClassMethod(L, "GameObject", "SetX", &GameObject::SetX);
    Class::RegisterClassMethod(L, "GameObject", "SetY", &GameObject::SetY);
    Class::RegisterClassMethod(L, "GameObject", "GetY", &GameObject::GetY);
    Class::RegisterClassMethod(L, "GameObject", "GetX", &GameObject::GetX);
    Class::RegisterClassMethod(L, "GameObject", "SetWidth", &GameObject::SetWidth);
    Class::RegisterClassMethod(L, "GameObject", "GetWidth", &GameObject::GetWidth);
    Class::RegisterClassMethod(L, "GameObject", "SetHeight", &GameObject::SetHeight);
    Class::RegisterClassMethod(L, "GameObject", "GetHeight", &GameObject::GetHeight);
    Class::RegisterClassMethod(L, "GameObject", "SetBox", &GameObject::SetBox);
    Class::RegisterClassMethod(L, "GameObject", "GetBox", &GameObject::GetBox);
    // Bound twice, as the class always was; the second binding replaces the first.
    Class::RegisterClassMethod(L, "GameObject", "GetBox", &GameObject::GetBox);
    Class::RegisterClassMethod(L, "GameObject", "GetSolid", &GameObject::GetSolid);
    Class::RegisterClassMethod(L, "GameObject", "SetSolid", &GameObject::SetSolid);
    TypeObserver<GameObject, bool>::getAddr()["solid"] = &GameObject::solid;
}

}  // namespace ScriptApi
