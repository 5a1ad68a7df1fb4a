#pragma once

#include <string>

#include "ui/uibase.h"

// One-line fields typed into from SDL keycodes: a left press inside gives the
// focus, one outside takes it; keys only append, backspace takes the last
// character off, and a blinking cursor marks the end. Focus is each field's own.

// A field of free text; it starts with the text at its left edge.
class TextInput : public UIBase {
public:
    TextInput(GenericPoint<float> point, std::string initial, UIBase* mother);

    void Input() override;
    void Render(GenericPoint<float> offset) override;
    // Blinks even while hidden.
    void Update(float dt) override;

    // Letters come in upper case (nothing sets it).
    bool caps = false;
    // Frame-time units left until the cursor toggles.
    float blinkTimer = 4.0f;
    bool cursorOn = true;

private:
    void Edit(int key);
};

// A field of a decimal number, kept in step with the caller's int.
class NumberInput : public UIBase {
public:
    // The caller's int gives the start and follows every key; it must outlive the
    // field. Null keeps no int and starts at 0.
    NumberInput(GenericPoint<float> point, int* value, UIBase* mother);
    // Keeps no int of the caller's.
    NumberInput(GenericPoint<float> point, int initial, UIBase* mother);

    void Input() override;
    void Render(GenericPoint<float> offset) override;
    void Update(float dt) override;

    int* value = nullptr;
    float blinkTimer = 4.0f;
    bool cursorOn = true;

private:
    void Begin(GenericPoint<float> point, UIBase* mother, int start);
    void Edit(int key);
};
