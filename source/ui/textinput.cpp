#include "ui/textinput.h"

#include <climits>
#include <cstdlib>

#include "graphics/renderhelp.h"
#include "input/inputmanager.h"
#include "objects/typechecker.h"

namespace {
constexpr float kBlinkTime = 4.0f;
constexpr int kBackspace = 8;
constexpr int kSpace = 32;

bool IsSign(int key) { return key >= 42 && key <= 59; }  // "*" to ";", the digits among them
bool IsLetter(int key) { return key >= 'a' && key <= 'z'; }

// Sizes after the text: the field does not grow with what is typed.
void SizeField(UIBase& field) {
    field.w = 100;
    field.h = static_cast<float>(field.style.fontSize + 4);
}

// Drops the overshoot, so one long frame toggles only once.
void Blink(float& timer, bool& on, float dt) {
    const float left = timer - dt;
    if (left <= 0) {
        on = !on;
        timer = kBlinkTime;
    } else {
        timer = left;
    }
}

// The key typed into the field this frame, 0 when none or when it has no focus;
// a left press inside gives the focus, one outside takes it.
int TakeKey(UIBase& field) {
    InputManager* input = InputManager::GetInstance();
    const bool left = input->MousePress(SDL_BUTTON_LEFT);
    if (field.IsInside(input->GetMouseX(), input->GetMouseY())) {
        if (left) field.focused = true;
    } else if (left) {
        field.focused = false;
    }
    return field.focused ? input->IsAnyKeyPressed(false) : 0;
}

void DrawBox(const UIBase& field) {
    RenderHelp::DrawSquareColorA(static_cast<int>(field.x), static_cast<int>(field.y), static_cast<int>(field.w),
                                 static_cast<int>(field.h), 0, 0, 0, 255, false);
    const int grey = field.focused ? 130 : 100;
    RenderHelp::DrawSquareColorA(static_cast<int>(field.x + 1), static_cast<int>(field.y + 1),
                                 static_cast<int>(field.w - 2), static_cast<int>(field.h - 2), grey, grey, grey, 255,
                                 false);
}

// 3 pixels after the text's width, whatever the text's own offset.
void DrawCursor(const UIBase& field, bool on) {
    if (!on || !field.focused) return;
    const SDL_Color c = field.style.foreColor;
    RenderHelp::DrawSquareColorA(static_cast<int>(field.text.GetWidth() + field.x + 3), static_cast<int>(field.y + 2),
                                 1, static_cast<int>(field.h - 4), c.r, c.g, c.b, 255, false);
}

std::string WithoutLast(const std::string& s) { return s.substr(0, s.size() - 1); }

// strtol's reading, saturated at the int range: the same number where long has 32
// bits and where it has 64.
int ParseInt(const std::string& s) {
    const long long read = std::strtoll(s.c_str(), nullptr, 10);
    if (read > INT_MAX) return INT_MAX;
    if (read < INT_MIN) return INT_MIN;
    return static_cast<int>(read);
}
}  // namespace

TextInput::TextInput(GenericPoint<float> point, std::string initial, UIBase* mother) {
    typeId = Types::Get<TextInput>();
    Place(point, mother);
    SetTextObj(StyledText(std::move(initial)));
    SizeField(*this);
}

void TextInput::Update(float dt) {
    Blink(blinkTimer, cursorOn, dt);
    UIBase::Update(dt);
}

void TextInput::Input() {
    const Walk walk(*this);
    UIBase::Input();
    // A key callback may have cleared the field away.
    if (dropped) return;
    if (const int key = TakeKey(*this); key != 0) Edit(key);
}

void TextInput::Edit(int key) {
    const std::string current = text.GetText();
    if (key == kBackspace) {
        if (current.size() > 1) {
            text.SetText(WithoutLast(current));
        } else {
            // The blank first, so the texture drawn stays one blank wide.
            text.SetText(" ");
            text.SetText("");
        }
    } else if (key == kSpace || IsSign(key)) {
        text.SetText(current + static_cast<char>(key));
    } else if (IsLetter(key)) {
        InputManager* input = InputManager::GetInstance();
        const bool shift = input->IsKeyDown(SDLK_LSHIFT) || input->IsKeyDown(SDLK_RSHIFT);
        text.SetText(current + static_cast<char>(caps || shift ? key - 32 : key));
    }
}

void TextInput::Render(GenericPoint<float> offset) {
    DrawBox(*this);
    UIBase::Render(offset);
    DrawCursor(*this, cursorOn);
}

NumberInput::NumberInput(GenericPoint<float> point, int* given, UIBase* mother) {
    // A null int makes a field that keeps none, as the plain-int constructor with 0.
    Begin(point, mother, given != nullptr ? *given : 0);
    value = given;
}

NumberInput::NumberInput(GenericPoint<float> point, int initial, UIBase* mother) { Begin(point, mother, initial); }

void NumberInput::Begin(GenericPoint<float> point, UIBase* mother, int start) {
    typeId = Types::Get<NumberInput>();
    Place(point, mother);
    SetTextObj(StyledText(std::to_string(start)));
    SizeField(*this);
}

void NumberInput::Update(float dt) {
    Blink(blinkTimer, cursorOn, dt);
    UIBase::Update(dt);
}

void NumberInput::Input() {
    const Walk walk(*this);
    UIBase::Input();
    if (dropped) return;
    const int key = TakeKey(*this);
    if (key == 0) return;
    Edit(key);
    // After every key, edit or not.
    if (value != nullptr) *value = ParseInt(text.GetText());
}

void NumberInput::Edit(int key) {
    const std::string current = text.GetText();
    if (key == kBackspace) {
        text.SetText(current.size() > 1 ? WithoutLast(current) : "0");
    } else if (IsSign(key)) {
        const std::string sign(1, static_cast<char>(key));
        text.SetText(current == "0" ? sign : current + sign);
    }
}

void NumberInput::Render(GenericPoint<float>) {
    DrawBox(*this);
    if (text.IsWorking()) text.Render(static_cast<int>(x + 3), static_cast<int>(y), 0);
    DrawCursor(*this, cursorOn);
}
