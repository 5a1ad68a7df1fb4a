#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/app/genericstate.h"
#include "graphics/sprite.h"
#include "input/ovinput.h"

class CustomFont;
class Joystick;

// One rebindable action: the row's label, the settings key of its key code, and
// its action number in GameLevel::g_input.
struct Kinfo {
    std::string name;
    std::string key;
    int bind = 0;
};

// The controls menu: the six rebindable actions with their keys, a rebinding run
// over them on the keyboard or on the joystick of player slot 0, a reset to the
// default keys, and back. It changes GameLevel::g_input in place.
class KBSelection : public State {
public:
    static constexpr int kRows = 6;

    KBSelection();
    ~KBSelection() override;

    void Update(float dt) override;
    void Render() override;
    void Begin() override {}
    void End() override {}
    void Input() {}
    void ResetMenu() {}

    // "up key", "return key" for a key while `method` is the keyboard, else "joy key 3".
    static std::string KeyName(int code);
    // The hint under the rows: the name of the jump action's key, which confirms here.
    std::string ConfirmHint() const;
    // The kind of input whose bindings the rows show; outlives every menu.
    static int method;

    float blinkTimer = 9;
    bool blink = false;
    std::unique_ptr<CustomFont> font;
    std::string labels[10];
    int step = 0;
    int selection = 0;
    bool rebinding = false;
    // The slot-0 joystick at construction, by instance id: an unplugged pad is
    // looked up each frame and simply not read. -1: none.
    int joystickId = -1;
    Sprite letters;
    Sprite picture;
    Sprite selector;
    std::map<int, Kinfo> actions;
    OVInput bindings;

private:
    void MenuInput();
    void StartRun();
    void RunStep();
    // Binds the input to the current step; true when it was taken.
    bool Accept(InputMethodIdentifier kind, int code);
    void EndRun(InputMethodIdentifier kind);
    // Gives back what the run cleared but did not bind again, from start-up's table.
    void RestoreUnboundDevices();
    void ResetToDefault();
    Joystick* CurrentJoystick() const;
    void RenderRow(int row);

    // The device each row was bound on in the current run.
    std::array<InputMethodIdentifier, kRows> runKinds{};
};
