#pragma once

#include "core/geometry.h"
#include "input/inputstate.h"

// The mouse in window pixels, with SDL's button numbers (1 left, 2 middle, 3 right).
class Mouse {
public:
    static constexpr int ButtonCount = 16;

    Mouse() = default;

    void Update(float dt);
    void ButtonDown(int button);
    void ButtonUp(int button);
    void Motion(int x, int y);
    void Wheel(int x, int y);
    void Enter(int windowId);
    void Leave(int windowId);

    // Up for a button number outside 0..15.
    InputState GetState(int button) const;

    int pressedButton = 0;
    int releasedButton = 0;
    bool inside = true;
    GenericPoint<int> position;
    GenericPoint<int> wheel;
    InputState buttons[ButtonCount]{};

private:
    static bool Valid(int button) { return button >= 0 && button < ButtonCount; }
};
