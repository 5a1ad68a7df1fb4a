#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "nullaudio.h"
#include "sound/sound.h"
#include "sound/soundloader.h"

// Any bytes through the sound loader as the asset cache calls it, on a memory
// stream: an Ogg page's "Ogg" sends them to the Ogg decoder. Nothing may crash or
// hang, and no input may decode past the longest sound allowed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenNullAudio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (BufferData* loaded = Sound::Preload(stream, "fuzz.ogg")) SoundLoader::FreeBuffer(loaded);
    alGetError();
    if (stream != nullptr) SDL_RWclose(stream);
    return 0;
}
