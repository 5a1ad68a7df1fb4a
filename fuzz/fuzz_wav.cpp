#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "settings/configmanager.h"
#include "sound/soundloader.h"

// Any bytes through the WAV reader and, when it accepts them, into an OpenAL
// buffer on the null device: nothing may crash, hang or allocate past the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Every refusal logs a line; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context != nullptr) alcMakeContextCurrent(context);
    ConfigManager::GetInstance()->SetAudio(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    WavSamples samples;
    SoundLoader::ReadWav(stream, samples);
    if (stream != nullptr) SDL_RWseek(stream, 0, RW_SEEK_SET);
    if (BufferData* loaded = SoundLoader::loadWavFileRW(stream)) {
        alDeleteBuffers(1, &loaded->buffer);
        delete loaded;
    }
    alGetError();
    if (stream != nullptr) SDL_RWclose(stream);
    return 0;
}
