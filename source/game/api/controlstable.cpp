/*
 * Gives scripts the table g_controls, whose functions pass straight on to GameLevel::g_input and
 * keep no state of their own. Scripts name an action by its number, which is cast to OVKeyBinds
 * without a range check.
 */
#include "game/api/gametables.h"
#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "script/api/registration.h"
#include "script/functionregister.h"

// The game's bound actions; an action never bound answers false.
namespace ControlsTable {

bool KeyPress(int bind) { return GameLevel::g_input.KeyPress(static_cast<OVKeyBinds>(bind)); }

bool IsKeyDown(int bind) { return GameLevel::g_input.IsKeyDown(static_cast<OVKeyBinds>(bind)); }

bool IsKeyUp(int bind) { return GameLevel::g_input.IsKeyUp(static_cast<OVKeyBinds>(bind)); }

bool KeyRelease(int bind) { return GameLevel::g_input.KeyRelease(static_cast<OVKeyBinds>(bind)); }

void clear() { GameLevel::g_input.clear(); }

}  // namespace ControlsTable

namespace GameApi {

void RegisterControlsTable(lua_State* L) {
    // The table is created before the functions are registered, since each registration names it.
    // A function added to ControlsTable stays unknown to scripts until it gets a line here.
    ScriptApi::NewGlobalTable(L, "g_controls");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_controls", "KeyPress", &ControlsTable::KeyPress);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_controls", "IsKeyDown", &ControlsTable::IsKeyDown);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_controls", "IsKeyUp", &ControlsTable::IsKeyUp);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_controls", "KeyRelease", &ControlsTable::KeyRelease);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_controls", "clear", &ControlsTable::clear);
}

}  // namespace GameApi
