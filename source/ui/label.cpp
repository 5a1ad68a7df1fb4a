/*
 * Builds a widget around a string, a text or an image and leaves the drawing to UIBase. Each
 * constructor places the node, sets its content and adds the margin last.
 */
#include "ui/label.h"

#include "objects/typechecker.h"

Label::Label(GenericPoint<float> point, std::string content, UIBase* mother) {
    Begin(point, mother);
    SetTextObj(StyledText(std::move(content)));
    AddMargin();
}

Label::Label(GenericPoint<float> point, Text content, UIBase* mother) {
    Begin(point, mother);
    SetTextObj(std::move(content));
    AddMargin();
}

Label::Label(GenericPoint<float> point, Sprite image, UIBase* mother) {
    Begin(point, mother);
    sprite = std::move(image);
    Refresh();
    AddMargin();
}

void Label::Begin(GenericPoint<float> point, UIBase* mother) {
    typeId = Types::Get<Label>();
    Place(point, mother);
}

// Adds to the size the content gave: 40 x 12 becomes 43 x 15.
void Label::AddMargin() {
    w += 3;
    h += 3;
}

void Label::Render(GenericPoint<float> offset) { UIBase::Render(offset); }
