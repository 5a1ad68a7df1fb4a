#pragma once

#include <SDL.h>

#include <map>

// The input hub: each frame it ages the key states, pumps SDL's events into them
// and hands the window's events to the behaviour and the screen manager.
// Key states: 3 pressed this frame, 2 held, 1 released this frame, 0 up.
class InputManager {
public:
    static InputManager* GetInstance();

    void init();
    void Update(float dt);
    void Render() {}
    // Closes every joystick; the application calls it before SDL quits.
    void Close();

    bool KeyPress(int key);
    int GetKeyState(int key);
    bool IsQuitPressed() const { return quitPressed; }
    bool WindowSizeChanged() const { return windowSizeChanged; }

private:
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void OpenJoystick(int deviceIndex);

    std::map<int, int> keys;
    std::map<SDL_JoystickID, SDL_Joystick*> joysticks;
    int playerSlot = -1;
    bool quitPressed = false;
    bool windowSizeChanged = false;
};

extern InputManager g_input;
