#include "sound/soundpool.h"

#include <AL/alc.h>

#include "sound/soundloader.h"

SoundPool* SoundPool::GetInstance(bool) {
    static SoundPool instance;
    return &instance;
}

SoundPool::SoundPool() {
    // No context, no sources: OpenAL is never called without one.
    if (alcGetCurrentContext() == nullptr) return;
    sources.assign(kSources, 0);
    classes.assign(kSources, 0);
    alGenSources(kSources, sources.data());
    alListener3f(AL_POSITION, 0, 0, 0);
    SoundLoader::ShowError("");
}

void SoundPool::Close() {
    if (sources.empty()) return;
    if (alcGetCurrentContext() != nullptr) {
        alDeleteSources(kSources, sources.data());
        SoundLoader::ShowError("");
    }
    sources.clear();
    classes.clear();
}
