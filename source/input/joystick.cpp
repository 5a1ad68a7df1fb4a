/*
 * Opens one SDL device and turns its events into stored axis, ball and hat values and per-frame
 * button states. Update has to run before a frame's events are fed in, or it would age presses
 * that nobody has seen yet. Each event method can also call one callback, which is switched by its
 * own flag.
 */
#include "input/joystick.h"

#include "graphics/renderhelp.h"

namespace {
int Count(int reported) { return reported > 0 ? reported : 0; }
}  // namespace

Joystick::Joystick(int deviceIndex) {
    const char* deviceName = SDL_JoystickNameForIndex(deviceIndex);
    name = deviceName != nullptr ? deviceName : "";
    device = SDL_JoystickOpen(deviceIndex);
    // A failed open keeps the name but leaves the id at -1 and the arrays empty.
    if (device == nullptr) return;
    instanceId = SDL_JoystickInstanceID(device);
    // SDL answers -1 on errors; an unusable count is no control at all.
    numAxes = Count(SDL_JoystickNumAxes(device));
    numButtons = Count(SDL_JoystickNumButtons(device));
    numBalls = Count(SDL_JoystickNumBalls(device));
    numHats = Count(SDL_JoystickNumHats(device));
    axes.assign(numAxes, 0);
    balls.assign(numBalls, GenericPoint<int>());
    hats.assign(numHats, SDL_HAT_CENTERED);
}

void Joystick::Close() {
    if (device == nullptr) return;
    SDL_JoystickClose(device);
    // Cleared so that a second Close does nothing and Update stops aging.
    device = nullptr;
}

void Joystick::Update(float) {
    if (device == nullptr) return;
    pressedButton = -1;
    for (auto& entry : buttons) entry.second = AgedState(entry.second);
}

// Events carry the control's number as the device reports it; a number beyond the
// counts read at opening is dropped rather than written past the arrays.
void Joystick::MoveAxis(int axis, int value) {
    // The callback runs before the store, so it still finds the old value in axes, and it also
    // hears of axis numbers that are dropped below.
    if (axisCallbackOn && axisCallback) axisCallback(instanceId, axis, value);
    if (axis >= 0 && axis < static_cast<int>(axes.size())) axes[axis] = value;
}

void Joystick::MoveBall(int ball, int dx, int dy) {
    if (ballCallbackOn && ballCallback) ballCallback(instanceId, ball, dx, dy);
    // Holds the last movement only, not a running sum; Update does not clear it.
    if (ball >= 0 && ball < static_cast<int>(balls.size())) balls[ball] = GenericPoint<int>(dx, dy);
}

void Joystick::MoveHat(int hat, int value) {
    if (hatCallbackOn && hatCallback) hatCallback(instanceId, hat, value);
    if (hat >= 0 && hat < static_cast<int>(hats.size())) hats[hat] = value;
}

void Joystick::Button(int button, int state) {
    // A button not seen before is added here as up, whatever its number.
    InputState& current = buttons[button];
    if (state == 1) {
        if (current != InputHeld) {
            pressedButton = button;
            current = InputPressed;
        }
    } else if (current != InputUp) {
        // Pressed and released within one frame, a button ends as released and never shows as
        // pressed, though pressedButton still names it.
        current = InputReleased;
    }
    // Passes the resulting state, so a repeated press of a held button reports held.
    if (buttonCallbackOn && buttonCallback) buttonCallback(instanceId, button, current);
}

// These queries add an up entry for an unknown button, which is why they are not const.
bool Joystick::ButtonPress(int button) { return buttons[button] == InputPressed; }
bool Joystick::ButtonRelease(int button) { return buttons[button] == InputReleased; }
bool Joystick::IsButtonDown(int button) { return IsDownState(buttons[button]); }
bool Joystick::IsButtonUp(int button) { return IsUpState(buttons[button]); }

void Joystick::AddButtonCallBack(ButtonCallback callback) {
    buttonCallback = std::move(callback);
    buttonCallbackOn = true;
}

void Joystick::AddAxisCallBack(AxisCallback callback) {
    axisCallback = std::move(callback);
    axisCallbackOn = true;
}

void Joystick::AddBallCallBack(BallCallback callback) {
    ballCallback = std::move(callback);
    ballCallbackOn = true;
}

void Joystick::AddHatCallBack(HatCallback callback) {
    hatCallback = std::move(callback);
    hatCallbackOn = true;
}

void Joystick::ClearAllCallBacks() {
    // Only the flags drop; the stored callables, and whatever they captured, stay until replaced.
    buttonCallbackOn = axisCallbackOn = ballCallbackOn = hatCallbackOn = false;
}

void Joystick::Render(int k) {
    // For k = 4 this gives column 1, row 1: (300, 400).
    const int bx = (k % 3) * 300;
    const int by = (k / 3) * 400;
    RenderHelp::DrawSquareColorA(bx, by + 100, 400, numAxes * 32, 189, 227, 138, 100, false);
    for (int i = 0; i < static_cast<int>(axes.size()); ++i) {
        const int width = static_cast<int>(axes[i] / 32767.0 * 200);
        // Bars start at the middle and follow the axis sign; the low two bits of i pick the
        // colour, so axis 0 is red and axis 3 white.
        RenderHelp::DrawSquareColorA(bx + 200, by + 100 + 32 * i, width, 16, 255, (i & 1) ? 255 : 0,
                                     (i & 2) ? 255 : 0, 100, false);
    }
    for (int i = 0; i < numButtons; ++i) {
        const int green = IsDownState(buttons[i]) ? 200 : 100;
        RenderHelp::DrawSquareColorA(bx + 18 * i, by + 20, 16, 16, 200, green, 0, 100, false);
    }
}
