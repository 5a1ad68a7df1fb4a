/*
 * Ages key states once per frame, before that frame's events; a repeated press of a held key
 * changes nothing.
 */
#include "input/keyboard.h"

void Keyboard::Update(float) {
    pressedKey = 0;
    for (auto& entry : keys) entry.second = AgedState(entry.second);
}

void Keyboard::KeyPress(int key) {
    InputState& state = keys[key];
    if (state == InputHeld) return;
    pressedKey = key;
    state = InputPressed;
}

void Keyboard::KeyRelease(int key) {
    InputState& state = keys[key];
    if (state != InputUp) state = InputReleased;
}
