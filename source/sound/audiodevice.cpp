#include "sound/audiodevice.h"

#include <AL/al.h>

#include "core/console.h"
#include "settings/configmanager.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"

ALCdevice* AudioDevice::device = nullptr;
ALCcontext* AudioDevice::context = nullptr;

namespace {
// Listener at (0, 0, 1) facing +z with y up; the pool moves it back to the origin.
void PlaceListener() {
    SoundLoader::ShowError("on make");
    alListener3f(AL_POSITION, 0, 0, 1.0f);
    SoundLoader::ShowError("on pos");
    alListener3f(AL_VELOCITY, 0, 0, 0);
    SoundLoader::ShowError("on vel");
    const ALfloat orientation[] = {0, 0, 1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    SoundLoader::ShowError("on ori");
}
}  // namespace

void AudioDevice::Open() {
    LogPlain("Opening audio");
    device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        LogPlain("Cannot start audio");
        // Without a device there is no context: sounds must not reach OpenAL.
        ConfigManager::GetInstance()->SetAudio(false);
    } else {
        SoundLoader::ShowError("on make");
        context = alcCreateContext(device, nullptr);
        if (context == nullptr || !alcMakeContextCurrent(context)) {
            SoundLoader::ShowError("on device");
            LogPlain("Some error on audio!");
            ConfigManager::GetInstance()->SetAudio(false);
        } else {
            PlaceListener();
        }
    }
    SoundPool::GetInstance(true);
}

void AudioDevice::Close() {
    // Lines of the application's close list: they carry its tag.
    LogTagged("Close", "Closing audio");
    SoundPool::GetInstance(true)->Close();
    LogTagged("Close", "Closing OpenAl");
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    if (device != nullptr) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}
