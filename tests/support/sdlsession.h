#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace testkit {

// SDL started for one test under the dummy drivers; quits SDL when it goes.
// Windows opened through it are destroyed first.
class SdlSession {
public:
    explicit SdlSession(Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool Ok() const { return ok; }
    SDL_Window* OpenWindow(int w, int h);
    // Drops every queued event, so a test starts from an empty queue.
    static void FlushEvents();

private:
    bool ok = false;
    std::vector<SDL_Window*> windows;
};

// Real events into SDL's queue, as a device would deliver them.
void PushKey(SDL_Keycode key, bool down);
void PushMouseButton(int button, bool down);
void PushMouseMotion(int x, int y);
void PushWindowEvent(Uint8 windowEvent, Uint32 windowId = 1, int data1 = 0, int data2 = 0);
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y, float pressure = 1.0f);
// An SDL_QUIT event, as the window's close button or SIGINT would queue it.
void PushQuit();

// A virtual joystick through SDL's own virtual driver; its device-added event is
// queued at once. Returns its instance id, -1 when SDL refuses.
SDL_JoystickID AttachVirtualJoystick(const char* name, int axes, int buttons, int hats);
// Unplugs the virtual joystick with that instance id; false when there is none.
bool DetachVirtualJoystick(SDL_JoystickID id);

}  // namespace testkit
