/*
 * Toggles a boolean through a pointer and draws it as a box beside a label. Input flips the value
 * on a press, then ShowValue picks the matching part of the image, so the picture follows the
 * boolean whoever changed it.
 */
#include "ui/checkbox.h"

#include "graphics/assetmanager.h"
#include "input/inputmanager.h"
#include "objects/typechecker.h"

Checkbox::Checkbox(GenericPoint<float> point, bool* given, std::string label, UIBase* mother) {
    typeId = Types::Get<Checkbox>();
    Place(point, mother);
    sprite = UIAssetManager::GetInstance()->make<Sprite>("ui:checkbox.png");
    UIBase::Refresh();
    // Set before the first ShowValue, which reads through the pointer without a null check.
    value = given != nullptr ? given : &ownValue;
    ShowValue();
    // Refresh adds to the height, so it starts from the cell: 16 + 3 = 19.
    h = kCell;
    text = StyledText(std::move(label));
    Refresh();
}

void Checkbox::SetCheck(bool checked) {
    *value = checked;
    ShowValue();
}

void Checkbox::Refresh() {
    w = text.GetWidth() + static_cast<float>(sprite.GetWidth()) + 3;
    h += 3;
    ShowValue();
}

void Checkbox::ShowValue() { sprite.SetClip(0, *value ? 0 : kCell, kCell, kCell); }

void Checkbox::Input() {
    const Walk walk(*this);
    InputManager* input = InputManager::GetInstance();
    if (Contains(static_cast<float>(input->GetMouseX()), static_cast<float>(input->GetMouseY())) &&
        input->MousePress(SDL_BUTTON_LEFT))
        *value = !*value;
    // Every frame, so a change made from outside shows too.
    ShowValue();
    // The callbacks come after the toggle and see the new value.
    UIBase::Input();
}

// The offset is ignored: box and label are placed from x and y alone.
void Checkbox::Render(GenericPoint<float>) {
    if (sprite.IsLoaded()) sprite.Render(static_cast<int>(x), static_cast<int>(y), 0.0);
    if (text.IsWorking())
        text.Render(static_cast<int>(x + 3 + static_cast<float>(sprite.GetWidth())), static_cast<int>(y), 0);
}
