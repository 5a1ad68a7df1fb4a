#include "graphics/customfont.h"
#include "script/api/constructorargs.h"
#include "script/api/registration.h"
#include "script/api/scriptmade.h"
#include "script/classregister.h"
#include "script/typeobserver.h"

// What a script can call on a CustomFont, in registration order, and its property.
namespace ScriptApi {

namespace {

// CustomFont(descriptor): the glyph sheet comes later through SetSprite. The
// script side does not own a font; it is freed when scripts close.
CustomFont* MakeCustomFont(lua_State* L) {
    auto* font = ScriptMade::Record(new CustomFont(PopArgument<std::string>(L)));
    LuaReferenceCounter<CustomFont>::Get().Count(font);
    return font;
}

}  // namespace

void RegisterCustomFont(lua_State* L) {
    using Class = ClassRegister<CustomFont>;
    Class::RegisterClassOutside(L, "CustomFont", &MakeCustomFont, nullptr);
    Class::RegisterClassMethod(L, "CustomFont", "Render", &CustomFont::Renderl);
    Class::RegisterClassMethod(L, "CustomFont", "RenderCentered", &CustomFont::RenderCentered);
    Class::RegisterClassMethod(L, "CustomFont", "GetSizes", &CustomFont::GetSizes);
    Class::RegisterClassMethod(L, "CustomFont", "SetSprite", &CustomFont::SetSprite);
    TypeObserver<CustomFont, bool>::getAddr()["loaded"] = &CustomFont::loaded;
}

}  // namespace ScriptApi
