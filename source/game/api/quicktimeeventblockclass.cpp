#include "core/saturate.h"
#include "game/api/registration.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/levelclass.h"
#include "script/api/constructorargs.h"
#include "script/classregister.h"
#include "script/typeobserver.h"

// What a script can call on an event block, in registration order, and its
// properties. A block belongs to the current state's pools, never to scripts.
namespace GameApi {

namespace {

// QuickTimeEventBlock(x, y): a "lua" block in the current state's pools; nil when
// they keep none or are full.
QuickTimeEventBlock* SpawnEventBlock(lua_State* L) {
    const int y = ScriptApi::PopArgument<int>(L);
    const int x = ScriptApi::PopArgument<int>(L);
    return static_cast<QuickTimeEventBlock*>(
        SpawnInCurrentState(QuickTimeEventBlock(orvik::ToPixels(x), orvik::ToPixels(y), "lua")));
}

}  // namespace

int CollectQuickTimeEventBlock(lua_State* L) {
    // A collected cell is a userdata: it has no "__self" to look up.
    if (lua_type(L, 1) == LUA_TTABLE)
        lua_getfield(L, 1, "__self");
    else
        lua_pushnil(L);
    if (QuickTimeEventBlock* block = LuaCells::As<QuickTimeEventBlock>(LuaCells::At(L, -1))) block->Kill();
    return 1;
}

void RegisterQuickTimeEventBlock(lua_State* L, AdapterOwner::Adapter* collector) {
    using Class = ClassRegister<QuickTimeEventBlock>;
    const char* const name = "QuickTimeEventBlock";
    Class::RegisterClassOutside(L, name, &SpawnEventBlock, collector);
    // GetY, GetX and IsDead are bound twice, as they always were; the second replaces the first.
    Class::RegisterClassMethod(L, name, "GetY", &GameObject::GetY);
    Class::RegisterClassMethod(L, name, "GetX", &GameObject::GetX);
    Class::RegisterClassMethod(L, name, "IsDead", &QuickTimeEventBlock::IsDead);
    Class::RegisterClassMethod(L, name, "Register", &QuickTimeEventBlock::RegisterMethod);
    Class::RegisterClassMethod(L, name, "Kill", &QuickTimeEventBlock::Kill);
    Class::RegisterClassMethod(L, name, "Is", &QuickTimeEventBlock::Is);
    Class::RegisterClassMethod(L, name, "GetY", &GameObject::GetY);
    Class::RegisterClassMethod(L, name, "GetX", &GameObject::GetX);
    Class::RegisterClassMethod(L, name, "IsDead", &QuickTimeEventBlock::IsDead);
    Class::RegisterClassMethod(L, name, "SetX", &GameObject::SetX);
    Class::RegisterClassMethod(L, name, "SetY", &GameObject::SetY);
    Class::RegisterClassMethod(L, name, "SetWidth", &GameObject::SetWidth);
    Class::RegisterClassMethod(L, name, "GetWidth", &GameObject::GetWidth);
    Class::RegisterClassMethod(L, name, "SetHeight", &GameObject::SetHeight);
    Class::RegisterClassMethod(L, name, "GetHeight", &GameObject::GetHeight);
    Class::RegisterClassMethod(L, name, "SetSprite", &QuickTimeEventBlock::SetSprite);
    Class::RegisterClassMethod(L, name, "SetBox", &GameObject::SetBox);
    Class::RegisterClassMethod(L, name, "GetBox", &GameObject::GetBox);
    TypeObserver<QuickTimeEventBlock, int>::getAddr()["ExtraX"] = &QuickTimeEventBlock::ExtraX;
    TypeObserver<QuickTimeEventBlock, int>::getAddr()["ExtraY"] = &QuickTimeEventBlock::ExtraY;
    TypeObserver<QuickTimeEventBlock, int>::getAddr()["storeInt"] = &QuickTimeEventBlock::storeInt;
    TypeObserver<QuickTimeEventBlock, bool>::getAddr()["showCb"] = &QuickTimeEventBlock::showCb;
    TypeObserver<QuickTimeEventBlock, int>::getAddr()["stateId"] = &QuickTimeEventBlock::stateId;
}

}  // namespace GameApi
