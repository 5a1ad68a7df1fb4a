/*
 * Turns button, motion and wheel events into mouse state that can be polled. Events write it
 * directly; Update clears the one-frame button numbers and ages each button, so a press stays
 * visible until the next Update.
 */
#include "input/mouse.h"

void Mouse::Update(float) {
    pressedButton = 0;
    releasedButton = 0;
    for (InputState& state : buttons) state = AgedState(state);
}

void Mouse::ButtonDown(int button) {
    if (!Valid(button) || buttons[button] == InputHeld) return;
    pressedButton = button;
    buttons[button] = InputPressed;
}

void Mouse::ButtonUp(int button) {
    if (!Valid(button) || buttons[button] == InputUp) return;
    releasedButton = button;
    buttons[button] = InputReleased;
}

void Mouse::Motion(int x, int y) { position = GenericPoint<int>(x, y); }
void Mouse::Wheel(int x, int y) { wheel = GenericPoint<int>(x, y); }
void Mouse::Enter(int) { inside = true; }
void Mouse::Leave(int) { inside = false; }

InputState Mouse::GetState(int button) const { return Valid(button) ? buttons[button] : InputUp; }
