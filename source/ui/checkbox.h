#pragma once

#include <string>

#include "ui/uibase.h"

// A 16 x 16 box from "ui:checkbox.png" and a label to its right; a left press
// anywhere on the two toggles the caller's boolean.
class Checkbox : public UIBase {
public:
    // With a null value the checkbox keeps a boolean of its own, starting false.
    Checkbox(GenericPoint<float> point, bool* value, std::string label, UIBase* mother);

    void SetCheck(bool checked);
    // Box plus label plus 3 wide, 3 higher; hides the node's own, which only grows.
    void Refresh();
    void Input() override;
    // Box and label only, drawn even while hidden.
    void Render(GenericPoint<float> offset) override;

    // The caller's; it must outlive the widget.
    bool* value = nullptr;

private:
    // The box image: the checked cell on top, the unchecked one below.
    static constexpr int kCell = 16;

    void ShowValue();

    bool ownValue = false;
};
