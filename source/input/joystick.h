#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "input/inputstate.h"

// One opened SDL joystick: its axes, balls and hats as last reported and its
// buttons as per-frame states. The hub creates and closes it; the destructor never
// calls SDL, because it may run after SDL has quit.
class Joystick {
public:
    using ButtonCallback = std::function<void(int instance, int button, InputState state)>;
    using AxisCallback = std::function<void(int instance, int axis, int value)>;
    using BallCallback = std::function<void(int instance, int ball, int dx, int dy)>;
    using HatCallback = std::function<void(int instance, int hat, int value)>;

    Joystick() = default;
    explicit Joystick(int deviceIndex);
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;
    ~Joystick() = default;

    bool IsOpen() const { return device != nullptr; }
    // Closes the device whether or not it is still attached: a removed pad's
    // handle is ours to give back.
    void Close();
    void Update(float dt);

    void MoveAxis(int axis, int value);
    void MoveBall(int ball, int dx, int dy);
    void MoveHat(int hat, int value);
    // state 1 pressed, 0 released.
    void Button(int button, int state);

    bool ButtonPress(int button);
    bool ButtonRelease(int button);
    bool IsButtonDown(int button);
    bool IsButtonUp(int button);

    void AddButtonCallBack(ButtonCallback callback);
    void AddAxisCallBack(AxisCallback callback);
    void AddBallCallBack(BallCallback callback);
    void AddHatCallBack(HatCallback callback);
    void ClearButtonCallBack() { buttonCallbackOn = false; }
    void ClearAxisCallBack() { axisCallbackOn = false; }
    void ClearBallCallBack() { ballCallbackOn = false; }
    void ClearHatCallBack() { hatCallbackOn = false; }
    void ClearAllCallBacks();

    // Debug bars of the axes and buttons; k places it on a grid of three columns.
    void Render(int k);

    std::vector<int> axes;
    std::unordered_map<int, InputState> buttons;
    bool buttonCallbackOn = false;
    ButtonCallback buttonCallback;
    bool axisCallbackOn = false;
    AxisCallback axisCallback;
    bool ballCallbackOn = false;
    BallCallback ballCallback;
    std::vector<GenericPoint<int>> balls;
    bool hatCallbackOn = false;
    HatCallback hatCallback;
    std::vector<int> hats;
    std::string name;
    int instanceId = -1;
    int numAxes = 0;
    int numButtons = 0;
    int numBalls = 0;
    int numHats = 0;
    SDL_Joystick* device = nullptr;
    // The button that went to pressed in this frame; -1 when none.
    int pressedButton = -1;
};
