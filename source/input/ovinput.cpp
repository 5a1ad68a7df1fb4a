/*
 * Maps game actions to physical inputs and answers queries by reading the live device state from
 * InputManager; no state is cached here. The press, release, down and up queries share one scan
 * over an action's methods and differ just in the state they accept.
 */
#include "input/ovinput.h"

#include "input/inputmanager.h"

InputMethod::InputMethod(const std::string& device, int keyCode) {
    if (device == "keyboard" || device.empty()) {
        identifier = KeyboardKey;
        code = keyCode;
    } else if (device == "joystick0-button") {
        identifier = JoystickButton;
        code = keyCode;
    }
}

bool OVInput::RegisterInput(OVKeyBinds action, InputMethod method) {
    // Methods keep their order of registration, which decides the one GetKeyBind returns.
    binds[action].push_back(method);
    return true;
}

int OVInput::GetKeyStatus(const InputMethod& method) {
    switch (method.identifier) {
        case KeyboardKey:
            return InputManager::GetInstance()->GetKeyState(method.code);
        case JoystickButton: {
            Joystick* joystick = InputManager::GetInstance()->GetJoystick(method.slot);
            if (joystick == nullptr || method.control != 0) return -1;
            return joystick->buttons[method.code];
        }
        default:
            return -1;
    }
}

template <class Accept>
bool OVInput::AnyInState(OVKeyBinds action, Accept accept) {
    for (const InputMethod& method : binds[action]) {
        const int state = GetKeyStatus(method);
        // An unreadable input reports -1 and is skipped here, so the accept test sees just real
        // states.
        if (state >= 0 && accept(state)) return true;
    }
    return false;
}

bool OVInput::KeyPress(OVKeyBinds action) {
    return AnyInState(action, [](int s) { return s == InputPressed; });
}

bool OVInput::KeyRelease(OVKeyBinds action) {
    return AnyInState(action, [](int s) { return s == InputReleased; });
}

// Down and up are not opposites: each is true as soon as one input qualifies, and an action with
// no inputs answers false to both.
bool OVInput::IsKeyDown(OVKeyBinds action) { return AnyInState(action, IsDownState); }
bool OVInput::IsKeyUp(OVKeyBinds action) { return AnyInState(action, IsUpState); }

int OVInput::GetKeyBind(OVKeyBinds action, InputMethodIdentifier kind) {
    for (const InputMethod& method : binds[action])
        if (method.identifier == kind) return method.code;
    return -1;
}

bool OVInput::IsBound(int code, InputMethodIdentifier kind) const {
    for (const auto& [action, methods] : binds)
        for (const InputMethod& method : methods)
            if (method.identifier == kind && method.code == code) return true;
    return false;
}

// Empties the list but keeps the action's entry, whereas clear drops the entries too.
void OVInput::EraseOn(OVKeyBinds action) { binds[action].clear(); }

void OVInput::clear() { binds.clear(); }

OVInput& GameBindings() {
    static OVInput bindings;
    return bindings;
}
