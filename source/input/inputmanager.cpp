#include "input/inputmanager.h"

#include "core/console.h"
#include "core/defaultbehavior.h"
#include "core/gamebase.h"
#include "core/screenmanager.h"

InputManager g_input;

InputManager* InputManager::GetInstance() { return &g_input; }

void InputManager::init() {
    playerSlot = -1;
    windowSizeChanged = false;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) OpenJoystick(i);
}

void InputManager::OpenJoystick(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return;
    joysticks[SDL_JoystickInstanceID(joystick)] = joystick;
}

void InputManager::Close() {
    for (auto& [id, joystick] : joysticks)
        if (joystick != nullptr) SDL_JoystickClose(joystick);
    joysticks.clear();
}

bool InputManager::KeyPress(int key) { return GetKeyState(key) == 3; }

int InputManager::GetKeyState(int key) { return keys[key]; }

void InputManager::HandleWindowEvent(const SDL_WindowEvent& event) {
    DefaultBehavior* behavior =
        Game::instance != nullptr ? Game::instance->GetBehavior() : DefaultBehavior::GetInstance();
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            windowSizeChanged = true;
            ScreenManager::GetInstance()->NotifyResized();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (Game::instance != nullptr) Game::instance->RequestQuit();
            ScreenManager::GetInstance()->NotyifyScreenClosed();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            behavior->OnFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            behavior->OnFocus(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            behavior->OnRestored();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
            break;
        default:
            LogPlain("Unhooked[SDL_WINDOWEVENT] event id %d", static_cast<int>(event.event));
            break;
    }
}

void InputManager::Update(float) {
    windowSizeChanged = false;
    for (auto& [key, state] : keys) {
        if (state == 3) state = 2;
        if (state == 1) state = 0;
    }
    SDL_PumpEvents();
    // SDL_QUIT stays queued: the loop's quit condition looks for it there.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) quitPressed = true;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT + 1, SDL_LASTEVENT) > 0) {
        switch (event.type) {
            case SDL_KEYDOWN:
                if (!event.key.repeat) keys[event.key.keysym.sym] = 3;
                break;
            case SDL_KEYUP:
                keys[event.key.keysym.sym] = 1;
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window);
                break;
            case SDL_JOYDEVICEADDED:
                // Joysticks present at start also announce themselves: open each once.
                if (joysticks.count(SDL_JoystickGetDeviceInstanceID(event.jdevice.which)) == 0)
                    OpenJoystick(event.jdevice.which);
                break;
            case SDL_JOYDEVICEREMOVED: {
                auto found = joysticks.find(event.jdevice.which);
                if (found != joysticks.end()) {
                    SDL_JoystickClose(found->second);
                    joysticks.erase(found);
                }
                break;
            }
            default:
                break;
        }
    }
}
