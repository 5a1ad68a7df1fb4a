#pragma once

#include <AL/alc.h>

// The process's OpenAL device and context, its listener and the pool of sources.
// The application opens it at start-up and closes it at the end.
class AudioDevice {
public:
    AudioDevice() = delete;

    // Opens the default device, makes its context current, places the listener and
    // creates the source pool. Without a device or a context, sounds are switched
    // off in the start-up settings; the pool exists either way.
    static void Open();
    // Closes the pool, then the context and the device.
    static void Close();

private:
    static ALCdevice* device;
    static ALCcontext* context;
};
