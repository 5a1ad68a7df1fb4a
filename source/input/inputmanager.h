#pragma once

#include <SDL.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/geometry.h"
#include "input/accelerometer.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/touch.h"
#include "input/touchkeys.h"

// The input hub, g_input. Each frame, before anything else reads input, Update
// ages the last frame's states, pumps SDL's events into the devices, hands window
// events to the behaviour and the screen manager and follows joystick hot-plug.
// Keys are SDL keycodes, mouse buttons SDL button numbers 0..15, positions logical
// screen pixels unless a name says otherwise.
class InputManager {
public:
    static constexpr int PlayerSlots = 8;

    static InputManager* GetInstance();

    InputManager();
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Opens the joysticks present and gives them player slots.
    void init();
    void Update(float dt);
    void Render() {}
    // Closes every joystick. The application calls it before SDL quits: after
    // SDL_Quit the handles are gone.
    void Close();
    void Vibrate(unsigned int) {}

    int GetKeyState(int key);
    bool KeyPress(int key);
    bool KeyRelease(int key);
    bool IsKeyDown(int key);
    bool IsKeyUp(int key);
    // The last key pressed in this frame (events or on-screen keys); failing that,
    // with taps true, the tapped finger's number; else 0.
    int IsAnyKeyPressed(bool taps);
    int IsScreenTapped() const { return touch.tappedFinger; }

    bool MousePress(int button) const { return mouse.GetState(button) == InputPressed; }
    bool MouseRelease(int button) const { return mouse.GetState(button) == InputReleased; }
    bool IsMousePressed(int button) const { return IsDownState(mouse.GetState(button)); }
    int GetMouseMousePressKey() const { return mouse.pressedButton; }
    int GetMouseMouseReleaseKey() const { return mouse.releasedButton; }
    int GetMouseX() const;
    int GetMouseY() const;

    // Null for a free slot or one outside 0..7.
    Joystick* GetJoystick(int slot) const;
    // size gives the key's width and height, position its top-left corner.
    void CreateVirtualButton(int key, GenericPoint<int> size, GenericPoint<int> position, std::string label);

    bool IsQuitPressed() const { return quit; }
    bool WindowSizeChanged() const { return resized; }

    bool accelerometerInUse = false;
    int accelerometerIndex = -1;
    Accelerometer accelerometer;
    int joystickCount = 0;
    std::list<TouchKeys> virtualButtons;
    // Instance id to joystick; a removed joystick leaves its id mapped to null.
    std::unordered_map<int, std::unique_ptr<Joystick>> joysticks;
    int playerSlots[PlayerSlots];
    Mouse mouse;
    Keyboard keyboard;
    Touch touch;
    // Set by SDL_QUIT; stays set.
    bool quit = false;
    // True for the one frame whose events held a window size change.
    bool resized = false;
    // Set by scripts; cleared each frame.
    bool halted = false;

private:
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    // Opens every attached device the hub has not seen yet.
    void OpenNewJoysticks();
    void RemoveJoystick(int instanceId);
    Joystick* OpenJoystick(int deviceIndex);
    void TakeFreeSlot(int instanceId);
};

extern InputManager g_input;
