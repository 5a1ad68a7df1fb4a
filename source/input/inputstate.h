#pragma once

// The state of a key, mouse button, joystick button or finger in the current frame.
// A press or release shows for exactly one frame: aging at the start of the next
// frame turns it into held or up.
enum InputState : int { InputUp = 0, InputReleased = 1, InputHeld = 2, InputPressed = 3 };

constexpr InputState AgedState(InputState state) {
    if (state == InputPressed) return InputHeld;
    if (state == InputReleased) return InputUp;
    return state;
}

constexpr bool IsDownState(int state) { return state == InputHeld || state == InputPressed; }
constexpr bool IsUpState(int state) { return state == InputUp || state == InputReleased; }
