/*
 * Gives scripts the global table g_ui, whose AddWindow passes an element to the current state's
 * window list. With no element or no state, it logs a warning and changes nothing.
 */
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/console.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"
#include "script/luaui.h"

namespace UiTable {

void AddWindow(LuaUi* element) {
    // Converting a null LuaUi pointer to its base gives null again, so the test below covers the
    // script's nil.
    UIBase* window = element;
    if (window == nullptr) {
        OV_LOG("[Warning] no element to add.");
        return;
    }
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) {
        OV_LOG("[Warning] no current state to take the element.");
        return;
    }
    // The window list itself refuses an element that already has an owner.
    state->AddWindow(window);
}

}  // namespace UiTable

namespace ScriptApi {

void RegisterUiTable(lua_State* L) {
    // The table must exist before the method is registered into it by name.
    NewGlobalTable(L, "g_ui");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_ui", "AddWindow", &UiTable::AddWindow);
}

}  // namespace ScriptApi
