#include "core/timer.h"
#include "script/api/registration.h"
#include "script/api/scriptowned.h"
#include "script/classregister.h"

// What a script can call on a Stopwatch, in registration order.
namespace ScriptApi {

void RegisterStopwatch(lua_State* L) {
    using Class = ClassRegister<Stopwatch>;
    Class::RegisterClassOutside(
        L, "Stopwatch", [](lua_State*) { return ScriptOwned(new Stopwatch()); }, nullptr);
    Class::RegisterClassMethod(L, "Stopwatch", "Get", &Stopwatch::Get);
    Class::RegisterClassMethod(L, "Stopwatch", "Reset", &Stopwatch::Reset);
    Class::RegisterClassMethod(L, "Stopwatch", "Set", &Stopwatch::Set);
}

}  // namespace ScriptApi
