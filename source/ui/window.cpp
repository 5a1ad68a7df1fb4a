/*
 * Draws a framed panel that tracks its own focus, and builds on it a prompt that hands back one
 * line of text. A frame passes through the base update, where the children and then this window's
 * Input run, and after that reaches onUpdate. In the prompt, the button's release callback reads
 * the text field, marks the window dead and calls the receiver.
 */
#include "ui/window.h"

#include "graphics/renderhelp.h"
#include "input/inputmanager.h"
#include "objects/typechecker.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/textinput.h"

Window::Window() {
    typeId = Types::Get<Window>();
    TakeNodeNumber();
}

Window::Window(GenericRect<float> rect, UIBase* mother) {
    w = rect.w;
    h = rect.h;
    typeId = Types::Get<Window>();
    Place(GenericPoint<float>(rect.x, rect.y), mother);
    onMousePress = [](UIBase* node, int, GenericPoint<float>) { node->SetFocused(true); };
    onUpdate = [](UIBase*, float) {};
}

void Window::Input() {
    // Held across the base call, so a callback that clears the tree cannot delete this window
    // before dropped is read.
    const Walk walk(*this);
    UIBase::Input();
    if (dropped) return;
    const InputManager* input = InputManager::GetInstance();
    if (Contains(static_cast<float>(input->GetMouseX()), static_cast<float>(input->GetMouseY()))) {
        if (input->MousePress(SDL_BUTTON_LEFT)) focused = true;
    } else if (input->MouseRelease(SDL_BUTTON_LEFT) || input->MousePress(SDL_BUTTON_LEFT)) {
        focused = false;
    }
}

void Window::Render(GenericPoint<float> offset) {
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);
    const SDL_Color back = style.backColor;
    const SDL_Color fore = style.foreColor;
    RenderHelp::DrawSquareColorA(left, top, width, height, back.r, back.g, back.b, back.a, false);
    RenderHelp::DrawSquareColorA(left, top, width, height, fore.r, fore.g, fore.b, fore.a, true);
    UIBase::Render(offset);
}

void Window::Update(float dt) {
    UIBase::Update(dt);
    // A window cleared away during its update hears nothing more.
    if (dropped || !onUpdate) return;
    // The walk of the base update has ended by now, so the callback needs one of its own.
    const Walk walk(*this);
    onUpdate(this, dt);
}

GetTextWindow::GetTextWindow(GenericPoint<int> at, UIBase* mother, DoneCallback done, std::string label,
                             std::string buttonText, std::string initialText)
    : Window(GenericRect<float>{static_cast<float>(at.x), static_cast<float>(at.y), 200, 200}, mother),
      onDone(std::move(done)) {
    // Replaces the type set by the Window constructor. Is compares for equality, so a prompt does
    // not answer to Window's type.
    typeId = Types::Get<GetTextWindow>();
    TakeNodeNumber();
    AddComponent(new Label(GenericPoint<float>(80, 2), std::move(label), this));
    auto* input = new TextInput(GenericPoint<float>(70, 40), std::move(initialText), this);
    AddComponent(input);
    auto* button = new Button(GenericPoint<float>(70, 180), std::move(buttonText), this);
    AddComponent(button);
    // Its own copy of the receiver: the one it calls lives as long as the button.
    button->onMouseRelease = [this, input, done = onDone](UIBase*, int, GenericPoint<float>) { Confirm(done, *input); };
}

void GetTextWindow::Confirm(const DoneCallback& done, const UIBase& input) {
    // A closed prompt updated by hand still hands its text only once.
    if (dead) return;
    // Marked dead before the receiver runs, so a call that leads back here returns early.
    Close();
    if (done) done(input.GetText());
}
