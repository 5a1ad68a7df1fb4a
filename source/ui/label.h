#pragma once

#include <string>

#include "ui/uibase.h"

// A string, a prepared text or an image, sized to it with 3 pixels to spare to the
// right and below.
class Label : public UIBase {
public:
    Label(GenericPoint<float> point, std::string text, UIBase* mother);
    // The label draws a copy of the text; the given one is left as it was.
    Label(GenericPoint<float> point, Text text, UIBase* mother);
    // The copy shares the sprite's texture.
    Label(GenericPoint<float> point, Sprite sprite, UIBase* mother);

    void Render(GenericPoint<float> offset) override;

private:
    void Begin(GenericPoint<float> point, UIBase* mother);
    void AddMargin();
};
