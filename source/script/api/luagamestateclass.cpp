#include "script/api/registration.h"
#include "script/api/scriptmade.h"
#include "script/classregister.h"
#include "script/luagamestate.h"
#include "script/typeobserver.h"

// What a script can call on a LuaGameState, and its property. Once set up the
// game owns the state; one never set up is freed when scripts close.
namespace ScriptApi {

namespace {

bool SetUp(const void* state) { return static_cast<const LuaGameState*>(state)->IsSetUp(); }

LuaGameState* MakeLuaGameState(lua_State*) { return ScriptMade::Record(new LuaGameState(), &SetUp); }

}  // namespace

void RegisterLuaGameState(lua_State* L) {
    using Class = ClassRegister<LuaGameState>;
    Class::RegisterClassOutside(L, "LuaGameState", &MakeLuaGameState, nullptr);
    Class::RegisterClassMethod(L, "LuaGameState", "Setup", &LuaGameState::Setup);
    TypeObserver<LuaGameState, bool>::getAddr()["canClose"] = &LuaGameState::canClose;
}

}  // namespace ScriptApi
