#pragma once

#include <map>
#include <string>
#include <vector>

// What kind of physical input a binding names.
enum InputMethodIdentifier : int { NoInput = 0, KeyboardKey = 1, JoystickButton = 2 };

// One physical input: a keyboard key, or a button of the joystick in a player slot.
struct InputMethod {
    // "keyboard" or "" make a key, "joystick0-button" a button of slot 0; any other
    // device string makes a method that is never true.
    InputMethod(const std::string& device, int code);

    InputMethodIdentifier identifier = NoInput;
    // Which control of the joystick; only 0, the buttons, exists.
    int control = 0;
    // Keycode or button number; -1 when none.
    int code = -1;
    int slot = 0;
};

// The game's actions. 5 and 7 are never bound or asked for.
enum OVKeyBinds : int {
    ActionUp = 0,
    ActionDown = 1,
    ActionLeft = 2,
    ActionRight = 3,
    ActionJump = 4,
    ActionSpare5 = 5,
    ActionAttack = 6,
    ActionSpare7 = 7,
    ActionStart = 8,
};

// The settings values "input1".."input7" and "inputi1".."inputi7" hold the
// bindings of these actions, in this order.
inline constexpr OVKeyBinds SettingsBindingOrder[7] = {ActionUp,     ActionDown,   ActionLeft, ActionRight,
                                                       ActionAttack, ActionJump,   ActionStart};

// Binds each action to any number of inputs; an action is in a state when any of
// its inputs is. Asking for an unknown action adds it with no inputs. A plain
// value: player bodies keep copies.
class OVInput {
public:
    OVInput() = default;
    ~OVInput() = default;

    // Always true; the same method may be registered twice.
    bool RegisterInput(OVKeyBinds action, InputMethod method);

    bool KeyPress(OVKeyBinds action);
    bool KeyRelease(OVKeyBinds action);
    bool IsKeyDown(OVKeyBinds action);
    bool IsKeyUp(OVKeyBinds action);

    // The code of the action's first method of that kind; -1 when none.
    int GetKeyBind(OVKeyBinds action, InputMethodIdentifier kind);
    // Whether any action holds a method of that kind and code (slot and control ignored).
    bool IsBound(int code, InputMethodIdentifier kind) const;
    // The state of one input; -1 when it names nothing that can be read.
    static int GetKeyStatus(const InputMethod& method);

    void EraseOn(OVKeyBinds action);
    void clear();

    std::map<OVKeyBinds, std::vector<InputMethod>> binds;

private:
    template <class Accept>
    bool AnyInState(OVKeyBinds action, Accept accept);
};

// The game's own bindings, filled at start-up and changed by the controls menu.
// The level code reaches them as GameLevel::g_input once it exists, by binding
// that name to this table.
OVInput& GameBindings();
