#include "input/inputmanager.h"
#include "script/api/enginetables.h"

namespace InputTable {

namespace {
InputManager* Input() { return InputManager::GetInstance(); }
bool ValidButton(int button) { return button >= 0 && button < kMouseButtons; }
}  // namespace

bool KeyPress(int key) { return Input()->KeyPress(key); }
bool IsKeyDown(int key) { return Input()->IsKeyDown(key); }
bool KeyRelease(int key) { return Input()->KeyRelease(key); }
bool IsKeyUp(int key) { return Input()->IsKeyUp(key); }
bool IsAnyKeyPressed() { return Input()->IsAnyKeyPressed(false) != 0; }

GenericPoint<float> GetMouse() {
    return GenericPoint<float>(static_cast<float>(Input()->GetMouseX()), static_cast<float>(Input()->GetMouseY()));
}

bool MousePress(int button) { return ValidButton(button) && Input()->MousePress(button); }
bool MouseRelease(int button) { return ValidButton(button) && Input()->MouseRelease(button); }
bool IsMousePressed(int button) { return ValidButton(button) && Input()->IsMousePressed(button); }
bool IsMouseReleased(int button) { return !IsMousePressed(button); }

bool IsMouseInside(GenericRect<float> rect) {
    const GenericPoint<float> mouse = GetMouse();
    return rect.x <= mouse.x && mouse.x <= rect.x + rect.w && rect.y <= mouse.y && mouse.y <= rect.y + rect.h;
}

int GetKeyState(int key) { return Input()->GetKeyState(key); }

void HaltInput() { Input()->halted = true; }

}  // namespace InputTable
