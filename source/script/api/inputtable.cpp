/*
 * Gives scripts the g_input table, whose functions pass key and mouse queries on to the single
 * InputManager. Key codes go through unchanged, while button numbers are checked against
 * kMouseButtons first. The pointer position is turned into floats once, in GetMouse, and the
 * rectangle test builds on that. RegisterInputTable makes the table and then fills it, one
 * function per name.
 */
#include "input/inputmanager.h"
#include "script/api/enginetables.h"
#include "script/api/registration.h"
#include "script/functionregister.h"

namespace InputTable {

namespace {
InputManager* Input() { return InputManager::GetInstance(); }
// Valid numbers run from 0 to 15. The mouse functions test this before the manager sees the
// number, so 16 or -1 from a script never reaches it.
bool ValidButton(int button) { return button >= 0 && button < kMouseButtons; }
}  // namespace

bool KeyPress(int key) { return Input()->KeyPress(key); }
bool IsKeyDown(int key) { return Input()->IsKeyDown(key); }
bool KeyRelease(int key) { return Input()->KeyRelease(key); }
bool IsKeyUp(int key) { return Input()->IsKeyUp(key); }
// The manager's result is compared with zero, so a script gets a plain true or false.
bool IsAnyKeyPressed() { return Input()->IsAnyKeyPressed(false) != 0; }

GenericPoint<float> GetMouse() {
    return GenericPoint<float>(static_cast<float>(Input()->GetMouseX()), static_cast<float>(Input()->GetMouseY()));
}

bool MousePress(int button) { return ValidButton(button) && Input()->MousePress(button); }
bool MouseRelease(int button) { return ValidButton(button) && Input()->MouseRelease(button); }
bool IsMousePressed(int button) { return ValidButton(button) && Input()->IsMousePressed(button); }
// Built as the opposite of IsMousePressed, so a button out of range reads as released: for 16 this
// gives true, while MouseRelease(16) gives false.
bool IsMouseReleased(int button) { return !IsMousePressed(button); }

bool IsMouseInside(GenericRect<float> rect) {
    const GenericPoint<float> mouse = GetMouse();
    // All four edges count as inside: with x = 10 and w = 20, a mouse at 10 or at 30 is in and one
    // at 31 is out. A negative width or height contains no point.
    return rect.x <= mouse.x && mouse.x <= rect.x + rect.w && rect.y <= mouse.y && mouse.y <= rect.y + rect.h;
}

int GetKeyState(int key) { return Input()->GetKeyState(key); }

// Only raises the manager's flag; no function in this table lowers it again.
void HaltInput() { Input()->halted = true; }

}  // namespace InputTable

namespace ScriptApi {

void RegisterInputTable(lua_State* L) {
    NewGlobalTable(L, "g_input");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "KeyPress", &InputTable::KeyPress);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "IsKeyDown", &InputTable::IsKeyDown);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "KeyRelease", &InputTable::KeyRelease);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "IsKeyUp", &InputTable::IsKeyUp);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "IsAnyKeyPressed", &InputTable::IsAnyKeyPressed);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "GetMouse", &InputTable::GetMouse);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "MousePress", &InputTable::MousePress);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "MouseRelease", &InputTable::MouseRelease);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "IsMousePressed", &InputTable::IsMousePressed);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "IsMouseReleased", &InputTable::IsMouseReleased);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "IsMouseInside", &InputTable::IsMouseInside);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "GetKeyState", &InputTable::GetKeyState);
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_input", "HaltInput", &InputTable::HaltInput);
}

}  // namespace ScriptApi
