#include "ui/button.h"

#include "graphics/renderhelp.h"
#include "input/inputmanager.h"
#include "objects/typechecker.h"

Button::Button(GenericPoint<float> point, std::string content, UIBase* mother) {
    typeId = Types::Get<Button>();
    Place(point, mother);
    SetTextObj(StyledText(std::move(content)));
    w += 8;
    h += 2;
}

void Button::Input() {
    const Walk walk(*this);
    UIBase::Input();
    // A callback may have cleared the button away: it is left as it is.
    if (dropped) return;
    const InputManager* input = InputManager::GetInstance();
    hovered = Contains(static_cast<float>(input->GetMouseX()), static_cast<float>(input->GetMouseY()));
    // Held, not pressed here: a button held elsewhere shows held once the mouse comes on.
    pressed = hovered && input->IsMousePressed(SDL_BUTTON_LEFT);
}

void Button::Render(GenericPoint<float> offset) {
    RenderHelp::DrawSquareColorA(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), 0,
                                 0, 0, 255, false);
    // Components are worked out as ints; the drawing keeps their low 8 bits.
    const int shift = !hovered ? 0 : pressed ? -10 : 20;
    RenderHelp::DrawSquareColorA(static_cast<int>(x + 1), static_cast<int>(y + 1), static_cast<int>(w - 2),
                                 static_cast<int>(h - 2), color.r + shift, color.g + shift, color.b + shift, color.a,
                                 false);
    UIBase::Render(offset);
}
