/*
 * Makes the Lua class "Timer", whose objects the script side owns, and binds its methods. Some
 * members are bound under several names, so scripts may use either form. The m_time field takes
 * another route: it goes into a TypeObserver map and not into the class table.
 */
#include "core/timer.h"
#include "script/api/registration.h"
#include "script/api/scriptowned.h"
#include "script/classregister.h"
#include "script/typeobserver.h"

// What a script can call on a Timer, in registration order, and its property.
namespace ScriptApi {

void RegisterTimer(lua_State* L) {
    using Class = ClassRegister<Timer>;
    // The factory reads no arguments, so whatever a script passes to Timer(...) has no effect.
    Class::RegisterClassOutside(
        L, "Timer", [](lua_State*) { return ScriptOwned(new Timer(Timer())); }, nullptr);
    Class::RegisterClassMethod(L, "Timer", "SetDuration", &Timer::SetDuration);
    Class::RegisterClassMethod(L, "Timer", "Set", &Timer::SetDuration);
    Class::RegisterClassMethod(L, "Timer", "Restart", &Timer::Restart);
    // Restart, Reset and Start all run the same member, so a change to Timer::Restart alters all
    // three.
    Class::RegisterClassMethod(L, "Timer", "Reset", &Timer::Restart);
    Class::RegisterClassMethod(L, "Timer", "Start", &Timer::Restart);
    Class::RegisterClassMethod(L, "Timer", "Get", &Timer::Get);
    Class::RegisterClassMethod(L, "Timer", "Disable", &Timer::Disable);
    Class::RegisterClassMethod(L, "Timer", "Enable", &Timer::Enable);
    Class::RegisterClassMethod(L, "Timer", "IsEnabled", &Timer::IsEnabled);
    Class::RegisterClassMethod(L, "Timer", "HasFinished", &Timer::HasFinished);
    Class::RegisterClassMethod(L, "Timer", "Update", &Timer::Update);
    Class::RegisterClassMethod(L, "Timer", "GetDuration", &Timer::GetDuration);
    // The entry is a pointer to member, not an address inside one object, so a single entry serves
    // every Timer.
    TypeObserver<Timer, float>::getAddr()["m_time"] = &Timer::m_time;
}

}  // namespace ScriptApi
