#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "nullaudio.h"
#include "sound/soundloader.h"

// Any bytes through the WAV reader and, when it accepts them, into an OpenAL
// buffer on the null device: nothing may crash, hang or allocate past the input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenNullAudio();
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
