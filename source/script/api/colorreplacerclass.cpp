/*
 * Binds ColorReplacer for scripts: the class goes in first with a factory that reads no arguments,
 * then its methods under the same name. The factory hands each new object to ScriptOwned, so the
 * script side deletes it.
 */
#include "graphics/colorreplacer.h"
#include "script/api/registration.h"
#include "script/api/scriptowned.h"
#include "script/classregister.h"

// What a script can call on a ColorReplacer, in registration order.
namespace ScriptApi {

void RegisterColorReplacer(lua_State* L) {
    using Class = ClassRegister<ColorReplacer>;
    Class::RegisterClassOutside(
        L, "ColorReplacer", [](lua_State*) { return ScriptOwned(new ColorReplacer(ColorReplacer())); }, nullptr);
    Class::RegisterClassMethod(L, "ColorReplacer", "clear", &ColorReplacer::clear);
    Class::RegisterClassMethod(L, "ColorReplacer", "AddReplacer", &ColorReplacer::AddReplacer);
    Class::RegisterClassMethod(L, "ColorReplacer", "Get", &ColorReplacer::Get);
}

}  // namespace ScriptApi
