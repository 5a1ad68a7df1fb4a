#pragma once

#include <string>

#include "ui/uibase.h"

// A labelled face in a one-pixel black frame: lighter under the mouse, darker while
// the left button is held on it. What a click does comes from the node's callbacks.
class Button : public UIBase {
public:
    Button(GenericPoint<float> point, std::string text, UIBase* mother);

    void Input() override;
    // The frame and face are drawn even while hidden; the label is not.
    void Render(GenericPoint<float> offset) override;

    // The mouse was inside at the last input step.
    bool hovered = false;
    // The left button was held (or went down) while hovered.
    bool pressed = false;
};
