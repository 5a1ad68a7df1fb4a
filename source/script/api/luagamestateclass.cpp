#include "core/console.h"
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

// state:destroy() would drop the state's own instance while the game keeps it on the
// stack: deaf to its events, it could never close. The game owns a state set up.
int Destroy(lua_State* L) {
    const LuaGameState* state = LuaManager::GetSelf<LuaGameState>(L);
    if (state != nullptr && state->IsSetUp()) {
        OV_LOG("The game owns a state that is set up; destroy refused (set canClose to end it)");
        return 1;
    }
    return MasterGC::Destroy<LuaGameState>(L);
}

}  // namespace

void RegisterLuaGameState(lua_State* L) {
    using Class = ClassRegister<LuaGameState>;
    Class::RegisterClassOutside(L, "LuaGameState", &MakeLuaGameState, nullptr);
    lua_pushstring(L, "LuaGameState");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, "destroy");
    lua_pushcfunction(L, &Destroy);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    Class::RegisterClassMethod(L, "LuaGameState", "Setup", &LuaGameState::Setup);
    TypeObserver<LuaGameState, bool>::getAddr()["canClose"] = &LuaGameState::canClose;
}

}  // namespace ScriptApi
