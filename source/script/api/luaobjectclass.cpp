/*
 * Lets scripts spawn a LuaObject and work on it through bound methods and observed properties. The
 * factory takes two numbers off the Lua stack and passes them to LuaObject::Spawn. Unlike the
 * factories that use ScriptOwned or ScriptMade, it records the result nowhere, which keeps scripts
 * from freeing an object that the pools hold.
 */
#include "core/saturate.h"
#include "script/api/constructorargs.h"
#include "script/api/registration.h"
#include "script/classregister.h"
#include "script/luaobject.h"
#include "script/typeobserver.h"

// What a script can call on a LuaObject, in registration order, and its
// properties. The object belongs to the current state's pools, never to scripts.
namespace ScriptApi {

namespace {

// LuaObject(x, y): spawned into the current state's pools; nil when they are full.
LuaObject* SpawnLuaObject(lua_State* L) {
    // Arguments come off the top, so the last one is read first: for LuaObject(3, 7) the 7 is
    // popped as y, then the 3 as x. Swapping these two lines would swap the coordinates. With a
    // single argument, y takes it and x is read from the class table's slot.
    const int y = PopArgument<int>(L);
    const int x = PopArgument<int>(L);
    return LuaObject::Spawn(orvik::ToPixels(x), orvik::ToPixels(y));
}

}  // namespace

void RegisterLuaObject(lua_State* L) {
    using Class = ClassRegister<LuaObject>;
    Class::RegisterClassOutside(L, "LuaObject", &SpawnLuaObject, nullptr);
    Class::RegisterClassMethod(L, "LuaObject", "Destroy", &LuaObject::Destroy);
    Class::RegisterClassMethod(L, "LuaObject", "SetX", &LuaObject::SetX);
    Class::RegisterClassMethod(L, "LuaObject", "SetY", &LuaObject::SetY);
    Class::RegisterClassMethod(L, "LuaObject", "GetY", &LuaObject::GetY);
    Class::RegisterClassMethod(L, "LuaObject", "GetX", &LuaObject::GetX);
    Class::RegisterClassMethod(L, "LuaObject", "SetWidth", &LuaObject::SetWidth);
    Class::RegisterClassMethod(L, "LuaObject", "GetWidth", &LuaObject::GetWidth);
    Class::RegisterClassMethod(L, "LuaObject", "SetHeight", &LuaObject::SetHeight);
    Class::RegisterClassMethod(L, "LuaObject", "GetHeight", &LuaObject::GetHeight);
    Class::RegisterClassMethod(L, "LuaObject", "SetBox", &LuaObject::SetBox);
    Class::RegisterClassMethod(L, "LuaObject", "GetBox", &LuaObject::GetBox);
    Class::RegisterClassMethod(L, "LuaObject", "GetPoolIndex", &LuaObject::GetPoolIndex);
    Class::RegisterClassMethod(L, "LuaObject", "GetMyRef", &LuaObject::GetMyRef);
    Class::RegisterClassMethod(L, "LuaObject", "GetMyObj", &LuaObject::GetMyObj);
    Class::RegisterClassMethod(L, "LuaObject", "hasPerspective", &GameObject::hasPerspective);
    // Properties are kept in one map per class and value type, so the two bool members share a map
    // and the int member below goes into another.
    TypeObserver<LuaObject, bool>::getAddr()["forceUpdate"] = &LuaObject::forceUpdate;
    TypeObserver<LuaObject, bool>::getAddr()["forceRender"] = &LuaObject::forceRender;
    TypeObserver<LuaObject, int>::getAddr()["perspective"] = &LuaObject::perspective;
}

}  // namespace ScriptApi
