#include "input/inputmanager.h"

#include <algorithm>
#include <vector>

#include "core/app.h"
#include "core/behavior.h"
#include "core/console.h"
#include "core/screenmanager.h"

InputManager g_input;

namespace {
bool LooksLikeAccelerometer(const Joystick& joystick) {
    return joystick.name == "Android Accelerometer" ||
           (joystick.numButtons == 0 && joystick.numAxes == 3 && joystick.numHats == 0);
}

// Window pixels to logical pixels, by the window's own scale and offset: the screen
// texture is stretched onto the window by that scale too, so it holds on both paths.
int ToLogical(int window, int renderOffset, float shake, float scale) {
    const float origin = static_cast<float>(renderOffset) + shake;
    const double divisor = scale > 0 ? static_cast<double>(scale) : 1.0;
    return static_cast<int>((static_cast<double>(window) - origin) / divisor);
}
}  // namespace

InputManager* InputManager::GetInstance() { return &g_input; }

InputManager::InputManager() { std::fill(std::begin(playerSlots), std::end(playerSlots), -1); }

// Only memory goes here: at program exit SDL has already quit and freed the
// devices, so they must have been closed by Close.
InputManager::~InputManager() = default;

void InputManager::init() {
    if (!joysticks.empty()) Close();
    quit = false;
    joystickCount = std::max(SDL_NumJoysticks(), 0);
    accelerometerIndex = -1;
    std::fill(std::begin(playerSlots), std::end(playerSlots), -1);
    std::vector<int> opened;
    for (int i = 0; i < joystickCount; ++i) {
        Joystick* joystick = OpenJoystick(i);
        if (joystick == nullptr) continue;
        if (accelerometerIndex == -1 && LooksLikeAccelerometer(*joystick)) accelerometerIndex = i;
        LogPlain("Joystick %d [%s] has %d B, %d A, %d H", i, joystick->name, joystick->numButtons, joystick->numAxes,
                 joystick->numHats);
        opened.push_back(joystick->instanceId);
    }
    accelerometerInUse = false;
    // Slots in instance-id order, which is the order SDL found the devices in.
    std::sort(opened.begin(), opened.end());
    for (int id : opened) TakeFreeSlot(id);
    resized = false;
}

void InputManager::Close() {
    accelerometer.Set(nullptr);
    for (auto& entry : joysticks)
        if (entry.second) entry.second->Close();
    joysticks.clear();
    std::fill(std::begin(playerSlots), std::end(playerSlots), -1);
    joystickCount = 0;
}

Joystick* InputManager::OpenJoystick(int deviceIndex) {
    auto joystick = std::make_unique<Joystick>(deviceIndex);
    if (!joystick->IsOpen()) {
        // Without a device there is no instance id to keep it under.
        LogPlain("Joystick %d [%s] could not be opened", deviceIndex, joystick->name);
        return nullptr;
    }
    Joystick* opened = joystick.get();
    joysticks[opened->instanceId] = std::move(joystick);
    return opened;
}

void InputManager::TakeFreeSlot(int instanceId) {
    for (int& slot : playerSlots) {
        if (slot != -1) continue;
        slot = instanceId;
        return;
    }
}

void InputManager::OpenNewJoysticks() {
    // Judged by instance id, not by the device count: the devices present at start
    // announce themselves again and are skipped, and several pads plugged in
    // within one frame are all opened by the first of their events.
    const int count = std::max(SDL_NumJoysticks(), 0);
    bool opened = false;
    for (int i = 0; i < count; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || joysticks.count(id) != 0) continue;
        Joystick* joystick = OpenJoystick(i);
        opened = true;
        if (joystick != nullptr) TakeFreeSlot(joystick->instanceId);
    }
    if (opened) joystickCount = count;
}

void InputManager::RemoveJoystick(int instanceId) {
    joystickCount = std::max(SDL_NumJoysticks(), 0);
    auto found = joysticks.find(instanceId);
    if (found != joysticks.end() && found->second) {
        if (accelerometer.joystick == found->second.get()) accelerometer.Set(nullptr);
        found->second->Close();
        found->second.reset();
    }
    // Other joysticks keep their slots; nobody moves into the freed one.
    for (int& slot : playerSlots) {
        if (slot != instanceId) continue;
        slot = -1;
        break;
    }
}

Joystick* InputManager::GetJoystick(int slot) const {
    if (slot < 0 || slot >= PlayerSlots || playerSlots[slot] == -1) return nullptr;
    auto found = joysticks.find(playerSlots[slot]);
    return found != joysticks.end() ? found->second.get() : nullptr;
}

void InputManager::CreateVirtualButton(int key, GenericPoint<int> size, GenericPoint<int> position, std::string label) {
    virtualButtons.emplace_back(key, position, size, label);
}

int InputManager::GetKeyState(int key) { return keyboard.keys[key]; }
bool InputManager::KeyPress(int key) { return GetKeyState(key) == InputPressed; }
bool InputManager::KeyRelease(int key) { return GetKeyState(key) == InputReleased; }
bool InputManager::IsKeyDown(int key) { return IsDownState(GetKeyState(key)); }
bool InputManager::IsKeyUp(int key) { return IsUpState(GetKeyState(key)); }

int InputManager::IsAnyKeyPressed(bool taps) {
    if (keyboard.pressedKey != 0) return keyboard.pressedKey;
    return taps ? IsScreenTapped() : 0;
}

// By the window's own scale: the screen texture's scale of 1 is not the window's.
int InputManager::GetMouseX() const {
    const ScreenManager* screen = ScreenManager::GetInstance();
    return ToLogical(mouse.position.x, screen->renderOffset.x, screen->shakeOffset.x, screen->scale.x);
}

int InputManager::GetMouseY() const {
    const ScreenManager* screen = ScreenManager::GetInstance();
    return ToLogical(mouse.position.y, screen->renderOffset.y, screen->shakeOffset.y, screen->scale.y);
}

void InputManager::Update(float dt) {
    halted = false;
    // Aging first: a press or release of this frame's events shows until the next Update.
    mouse.Update(dt);
    keyboard.Update(dt);
    touch.Update(dt);
    for (auto& entry : joysticks)
        if (entry.second) entry.second->Update(dt);
    resized = false;

    SDL_PumpEvents();
    // SDL_QUIT is only looked at, never taken: the game loop ends on a waiting
    // SDL_QUIT, and SDL turns SIGINT and SIGTERM into one, so leaving it queued is
    // what lets a signal always end the program. Everything else is taken.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) quit = true;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT + 1, SDL_LASTEVENT) > 0) HandleEvent(event);

    accelerometer.Update(dt);
    // After the events, so an on-screen key and a real key of one keycode share a state.
    for (TouchKeys& key : virtualButtons) key.Update(dt, keyboard, touch, mouse);
}

void InputManager::HandleEvent(const SDL_Event& event) {
    auto joystickFor = [this](SDL_JoystickID id) -> Joystick* {
        auto found = joysticks.find(id);
        return found != joysticks.end() ? found->second.get() : nullptr;
    };
    // SDL's finger ids are 64 bits; fingers are numbered by the low 32.
    auto fingerOf = [](const SDL_TouchFingerEvent& finger) {
        return static_cast<int>(static_cast<Uint32>(finger.fingerId));
    };
    switch (event.type) {
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_KEYDOWN: keyboard.KeyPress(event.key.keysym.sym); break;
        case SDL_KEYUP: keyboard.KeyRelease(event.key.keysym.sym); break;
        case SDL_MOUSEMOTION: mouse.Motion(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN: mouse.ButtonDown(event.button.button); break;
        case SDL_MOUSEBUTTONUP: mouse.ButtonUp(event.button.button); break;
        case SDL_MOUSEWHEEL: mouse.Wheel(event.wheel.x, event.wheel.y); break;
        case SDL_JOYAXISMOTION:
            if (Joystick* joystick = joystickFor(event.jaxis.which))
                joystick->MoveAxis(event.jaxis.axis, event.jaxis.value);
            break;
        case SDL_JOYBALLMOTION:
            if (Joystick* joystick = joystickFor(event.jball.which))
                joystick->MoveBall(event.jball.ball, event.jball.xrel, event.jball.yrel);
            break;
        case SDL_JOYHATMOTION:
            if (Joystick* joystick = joystickFor(event.jhat.which)) joystick->MoveHat(event.jhat.hat, event.jhat.value);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (Joystick* joystick = joystickFor(event.jbutton.which))
                joystick->Button(event.jbutton.button, event.jbutton.state == SDL_PRESSED ? 1 : 0);
            break;
        case SDL_JOYDEVICEADDED: OpenNewJoysticks(); break;
        case SDL_JOYDEVICEREMOVED: RemoveJoystick(event.jdevice.which); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            touch.UpdateTouchPosition(fingerOf(event.tfinger), event.tfinger.x, event.tfinger.y,
                                      event.tfinger.pressure);
            touch.UpdateTouchStatus(fingerOf(event.tfinger), event.type == SDL_FINGERDOWN);
            break;
        case SDL_FINGERMOTION:
            touch.UpdateTouchPosition(fingerOf(event.tfinger), event.tfinger.x, event.tfinger.y,
                                      event.tfinger.pressure);
            break;
        default: break;
    }
}

void InputManager::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED: break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized = true;
            ScreenManager::GetInstance()->NotifyResized();
            break;
        case SDL_WINDOWEVENT_RESTORED: app::Behavior()->OnRestored(); break;
        case SDL_WINDOWEVENT_ENTER: mouse.Enter(static_cast<int>(event.windowID)); break;
        case SDL_WINDOWEVENT_LEAVE: mouse.Leave(static_cast<int>(event.windowID)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: app::Behavior()->OnFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: app::Behavior()->OnFocus(false); break;
        case SDL_WINDOWEVENT_CLOSE:
            app::RequestQuit();
            ScreenManager::GetInstance()->NotyifyScreenClosed();
            break;
        default:
            // Minimised and maximised among them: the behaviour never hears of those.
            LogPlain("Unhooked[SDL_WINDOWEVENT] event id %d", static_cast<int>(event.event));
            break;
    }
}
