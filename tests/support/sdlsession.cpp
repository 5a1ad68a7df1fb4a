/*
 * Starts and stops SDL around a test and feeds its event queue with hand-built events. Each event
 * function zeroes an SDL_Event, fills in the fields for its type and passes it to one helper that
 * queues it, to be read by the code's normal polling. The queue and the joystick list belong to
 * the process, so a session should be alive while they are used.
 */
#include "support/sdlsession.h"

namespace testkit {

SdlSession::SdlSession(Uint32 flags) { ok = SDL_Init(flags) == 0; }

SdlSession::~SdlSession() {
    // Windows go first, because SDL_Quit shuts down the video subsystem they depend on.
    for (SDL_Window* window : windows) SDL_DestroyWindow(window);
    SDL_Quit();
}

SDL_Window* SdlSession::OpenWindow(int w, int h) {
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (window != nullptr) windows.push_back(window);
    return window;
}

void SdlSession::FlushEvents() {
    // Pumping first brings waiting system events into the queue, so the flush removes them too.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

namespace {
void Push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}
}  // namespace

// Queues the event only: SDL_GetKeyboardState does not change, so code that polls the keyboard
// array will not see this key.
void PushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(event);
}

void PushMouseButton(int button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    Push(event);
}

void PushMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
}

void PushWindowEvent(Uint8 windowEvent, Uint32 windowId, int data1, int data2) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    event.window.windowID = windowId;
    event.window.data1 = data1;
    event.window.data2 = data2;
    Push(event);
}

// SDL's finger positions are normalised, not pixels: 0.5, 0.5 is the middle of the window.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y, float pressure) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = pressure;
    Push(event);
}

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
}

SDL_JoystickID AttachVirtualJoystick(const char* name, int axes, int buttons, int hats) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // Attaching gives a device index, which can shift as joysticks come and go; the instance id
    // stays with the device.
    return index < 0 ? -1 : SDL_JoystickGetDeviceInstanceID(index);
}

bool DetachVirtualJoystick(SDL_JoystickID id) {
    // Detaching needs the current index, so it is looked up afresh from the id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
    return false;
}

}  // namespace testkit
