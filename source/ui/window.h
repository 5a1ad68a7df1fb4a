#pragma once

#include <functional>
#include <string>

#include "ui/uibase.h"

// A filled, framed rectangle in the style's colours holding other widgets. It takes
// the keyboard focus when pressed and loses it to a left press or release elsewhere.
class Window : public UIBase {
public:
    using UpdateCallback = std::function<void(UIBase*, float)>;

    // 0 x 0 at (0, 0), without a mother or callbacks.
    Window();
    // At the rectangle's corner from the mother's; any button pressed inside focuses
    // it. The mother does not adopt it: the caller adds it or hands it to a state.
    Window(GenericRect<float> rect, UIBase* mother);

    void Input() override;
    // The background and frame are drawn even while hidden; the children are not.
    void Render(GenericPoint<float> offset) override;
    // onUpdate runs after the node's update, also while hidden.
    void Update(float dt) override;

    UpdateCallback onUpdate;
};

// A window that asks for one line of text: a label, a text input and a button
// inside it. Releasing any mouse button over the button closes the prompt and hands
// the text to onDone, once.
class GetTextWindow : public Window {
public:
    using DoneCallback = std::function<void(std::string)>;

    // 200 x 200 at `at`; the label stands at (80, 2), the input at (70, 40) and the
    // button at (70, 180) from its corner.
    GetTextWindow(GenericPoint<int> at, UIBase* mother, DoneCallback done, std::string label, std::string buttonText,
                  std::string initialText);

    DoneCallback onDone;

private:
    void Confirm(const DoneCallback& done, const UIBase& input);
};
