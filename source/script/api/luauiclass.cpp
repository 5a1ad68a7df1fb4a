/*
 * Binds LuaUi for scripts in two steps, the class with its factory and later the methods. The
 * factory records each new element with ScriptMade together with the Owned test. When scripts
 * close, ScriptMade::FreeAll asks that test about each element still listed and deletes those that
 * nobody took.
 */
#include "script/api/registration.h"
#include "script/api/scriptmade.h"
#include "script/classregister.h"
#include "script/luaui.h"

// What a script can call on a LuaUi, in registration order. A window list or a
// mother element owns the element once it is added; one never added is freed
// when scripts close.
namespace ScriptApi {

namespace {

// Has the ScriptMade::Claimed signature, hence the untyped pointer. The cast must name LuaUi, the
// type Record was given, since the address was stored from a LuaUi pointer. A true answer makes
// FreeAll skip the element and leave it to its owner.
bool Owned(const void* element) { return static_cast<const LuaUi*>(element)->IsOwned(); }

// Reads no arguments: an element starts from its default constructor, and the script sets it up
// through the methods.
LuaUi* MakeLuaUi(lua_State*) { return ScriptMade::Record(new LuaUi(), &Owned); }

}  // namespace

// Kept apart from the methods so that the class already exists when g_ui is registered.
void RegisterLuaUiClass(lua_State* L) { ClassRegister<LuaUi>::RegisterClassOutside(L, "LuaUi", &MakeLuaUi, nullptr); }

// Adds to the class that RegisterLuaUiClass made, so it has to run after it. Some entries point to
// a UIBase member and others to one of LuaUi, but all are bound under the one script class.
void RegisterLuaUiMethods(lua_State* L) {
    using Class = ClassRegister<LuaUi>;
    Class::RegisterClassMethod(L, "LuaUi", "SetFocused", &UIBase::SetFocused);
    // Bound twice, as the class always was; the second binding replaces the first.
    Class::RegisterClassMethod(L, "LuaUi", "SetFocused", &UIBase::SetFocused);
    Class::RegisterClassMethod(L, "LuaUi", "SetAlpha", &UIBase::SetAlpha);
    Class::RegisterClassMethod(L, "LuaUi", "Close", &UIBase::Close);
    Class::RegisterClassMethod(L, "LuaUi", "SetPosition", &UIBase::SetPosition);
    // The script name and the C++ name differ here: SetText calls SetTextStr, while text objects
    // go through SetTextObj.
    Class::RegisterClassMethod(L, "LuaUi", "SetText", &UIBase::SetTextStr);
    Class::RegisterClassMethod(L, "LuaUi", "SetTextObj", &UIBase::SetTextObj);
    Class::RegisterClassMethod(L, "LuaUi", "GetText", &UIBase::GetText);
    Class::RegisterClassMethod(L, "LuaUi", "IsDead", &UIBase::IsDead);
    Class::RegisterClassMethod(L, "LuaUi", "Is", &UIBase::Is);
    Class::RegisterClassMethod(L, "LuaUi", "IsInside", &UIBase::IsInside);
    Class::RegisterClassMethod(L, "LuaUi", "Hide", &UIBase::Hide);
    Class::RegisterClassMethod(L, "LuaUi", "Show", &UIBase::Show);
    Class::RegisterClassMethod(L, "LuaUi", "Refresh", &UIBase::Refresh);
    // Scripts see AddComponent, but the member behind it is AddComponent2; a change to another
    // overload or namesake would not reach them.
    Class::RegisterClassMethod(L, "LuaUi", "AddComponent", &LuaUi::AddComponent2);
    Class::RegisterClassMethod(L, "LuaUi", "GetX", &LuaUi::GetX);
    Class::RegisterClassMethod(L, "LuaUi", "GetY", &LuaUi::GetY);
    Class::RegisterClassMethod(L, "LuaUi", "GetTrueX", &LuaUi::GetTrueX);
    Class::RegisterClassMethod(L, "LuaUi", "GetTrueY", &LuaUi::GetTrueY);
    Class::RegisterClassMethod(L, "LuaUi", "SetX", &LuaUi::SetX);
    Class::RegisterClassMethod(L, "LuaUi", "SetY", &LuaUi::SetY);
    Class::RegisterClassMethod(L, "LuaUi", "GetScreenY", &LuaUi::GetScreenY);
    Class::RegisterClassMethod(L, "LuaUi", "GetScreenX", &LuaUi::GetScreenX);
    Class::RegisterClassMethod(L, "LuaUi", "SetWidth", &LuaUi::SetWidth);
    Class::RegisterClassMethod(L, "LuaUi", "GetWidth", &LuaUi::GetWidth);
    Class::RegisterClassMethod(L, "LuaUi", "SetHeight", &LuaUi::SetHeight);
    Class::RegisterClassMethod(L, "LuaUi", "GetHeight", &LuaUi::GetHeight);
    Class::RegisterClassMethod(L, "LuaUi", "SetId", &UIBase::SetId);
    Class::RegisterClassMethod(L, "LuaUi", "GetId", &UIBase::GetId);
    // This and GetChildById bind the _Lua variants under names without the suffix.
    Class::RegisterClassMethod(L, "LuaUi", "GetLastComponent", &LuaUi::GetLastComponent_Lua);
    Class::RegisterClassMethod(L, "LuaUi", "GetChildById", &LuaUi::GetChildById_Lua);
    Class::RegisterClassMethod(L, "LuaUi", "GetMother", &LuaUi::GetMother);
    Class::RegisterClassMethod(L, "LuaUi", "GetChilds", &LuaUi::GetChilds);
    Class::RegisterClassMethod(L, "LuaUi", "SetAsMain", &LuaUi::SetAsMain);
}

}  // namespace ScriptApi
