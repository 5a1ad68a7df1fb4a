#include "graphics/text.h"
#include "script/api/constructorargs.h"
#include "script/api/registration.h"
#include "script/api/scriptowned.h"
#include "script/classregister.h"

// What a script can call on a Text, in registration order.
namespace ScriptApi {

namespace {

// Text(text [, size [, colour]]): with more arguments only the last three count.
Text* MakeText(lua_State* L) {
    SDL_Color color{100, 100, 100, 255};
    if (lua_gettop(L) > 3) color = PopArgument<SDL_Color>(L);
    int size = 12;
    if (lua_gettop(L) > 2) size = PopArgument<int>(L);
    const std::string text = PopArgument<std::string>(L);
    // The constructor has drawn it: a second drawing doubled the time and the peak.
    return ScriptOwned(new Text(text, size, color));
}

}  // namespace

void RegisterText(lua_State* L) {
    using Class = ClassRegister<Text>;
    Class::RegisterClassOutside(L, "Text", &MakeText, nullptr);
    Class::RegisterClassMethod(L, "Text", "Close", &Text::Close);
    Class::RegisterClassMethod(L, "Text", "SetText", &Text::SetText);
    Class::RegisterClassMethod(L, "Text", "SetColor", &Text::SetColor);
    Class::RegisterClassMethod(L, "Text", "SetStyle", &Text::SetStyle);
    Class::RegisterClassMethod(L, "Text", "SetAlpha", &Text::SetAlpha);
    Class::RegisterClassMethod(L, "Text", "GetText", &Text::GetText);
    Class::RegisterClassMethod(L, "Text", "GetHeight", &Text::GetHeight);
    Class::RegisterClassMethod(L, "Text", "GetWidth", &Text::GetWidth);
    Class::RegisterClassMethod(L, "Text", "SetScaleX", &Text::SetScaleX);
    Class::RegisterClassMethod(L, "Text", "SetScaleY", &Text::SetScaleY);
    Class::RegisterClassMethod(L, "Text", "RemakeTexture", &Text::RemakeTexture);
    Class::RegisterClassMethod(L, "Text", "IsWorking", &Text::IsWorking);
    Class::RegisterClassMethod(L, "Text", "SetRotation", &Text::SetRotation);
    Class::RegisterClassMethod(L, "Text", "Render", &Text::RenderLua);
    Class::RegisterClassMethod(L, "Text", "SetAliasign", &Text::SetAliasign);
    Class::RegisterClassMethod(L, "Text", "SetFont", &Text::SetFont);
}

}  // namespace ScriptApi
