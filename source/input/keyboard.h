#pragma once

#include <map>

#include "input/inputstate.h"

// Per-frame states of every SDL keycode seen so far; keys are never forgotten.
class Keyboard {
public:
    Keyboard() = default;

    void Update(float dt);
    // A press of a held key is a repeat: it changes nothing.
    void KeyPress(int key);
    // A release of a key that is up changes nothing.
    void KeyRelease(int key);

    // The last key that went to pressed during this frame; 0 when none.
    int pressedKey = 0;
    std::map<int, InputState> keys;
};
