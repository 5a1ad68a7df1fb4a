/*
 * Makes a fixed set of OpenAL sources once and lends out whichever is neither playing nor paused.
 * The three vectors run in parallel: index i gives a source, its class and its volume share. Loops
 * run to count, which stays 0 when the pool was built without a context and returns to 0 on Close,
 * so they then do nothing.
 */
#include "sound/soundpool.h"

#include <AL/alc.h>

#include "core/orvik.h"
#include "sound/soundloader.h"

namespace {
orvik::outstream out;

bool Busy(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}
}  // namespace

SoundPool* SoundPool::GetInstance(bool flag) {
    static SoundPool instance(flag);
    return &instance;
}

SoundPool::SoundPool(bool) {
    // No context, no sources: OpenAL is never called without one.
    if (alcGetCurrentContext() == nullptr) return;
    std::vector<ALuint> made(kSources, 0);
    alGenSources(kSources, made.data());
    SoundLoader::ShowError("");
    // The names start at 0, so a failed alGenSources leaves the first at 0 and the pool stays
    // empty.
    if (made[0] == 0) return;
    sources = made;
    classes.assign(kSources, 0);
    shares.assign(kSources, 1.0f);
    count = kSources;
    alListener3f(AL_POSITION, 0, 0, 0);
    SoundLoader::ShowError("");
}

SoundPool::~SoundPool() {
    if (IsOpen()) Close();
}

// Nothing reserves the source: until it is played, the next call can return the same one.
ALuint SoundPool::GetSource(int classType) {
    for (int i = 0; i < count; ++i) {
        if (Busy(sources[i])) continue;
        alSource3f(sources[i], AL_POSITION, 0, 0, 0);
        classes[i] = classType;
        return sources[i];
    }
    // Many creatures sounding at once ask for sources every frame: the line a few
    // times, then counted.
    ++refusals;
    // Refusals 1 to 10 are told; 11 to 999 are silent, and number 1000 logs the total but still
    // counts as untold.
    refusalTold = refusals <= kWhole;
    if (refusalTold) {
        out << "No sound sources left \n";
        if (refusals == kWhole)
            out << "[SoundPool] No source was free " << static_cast<int>(kWhole)
                << " times; it is counted from now on, with a line every " << static_cast<int>(kCountEvery)
                << " times\n";
    } else if (refusals % kCountEvery == 0) {
        out << "[SoundPool] No sound sources left again, " << static_cast<unsigned long long>(refusals)
            << " times in all\n";
    }
    SoundLoader::ShowError("");
    return 0;
}

void SoundPool::UpdateClassType(unsigned source, int classType) {
    for (int i = 0; i < count; ++i)
        if (sources[i] == source) classes[i] = classType;
}

// Only records the share; the source's gain is left alone until Rescale.
void SoundPool::SetShare(unsigned source, float share) {
    for (int i = 0; i < count; ++i)
        if (sources[i] == source) shares[i] = share;
}

// Works from the stored share, not the present gain: a share of 0.8 gives 0 at factor 0 and 0.4 at
// factor 0.5.
void SoundPool::Rescale(int classType, float factor) {
    for (int i = 0; i < count; ++i)
        if (classes[i] == classType) alSourcef(sources[i], AL_GAIN, shares[i] * factor);
}

void SoundPool::ReleaseBuffer(ALuint buffer) {
    if (buffer == 0) return;
    for (int i = 0; i < count; ++i) {
        ALint held = 0;
        alGetSourcei(sources[i], AL_BUFFER, &held);
        if (static_cast<ALuint>(held) != buffer) continue;
        // A playing or paused source does not accept a buffer change, so the stop comes first. The
        // loop goes on, since several sources can hold one buffer.
        alSourceStop(sources[i]);
        alSourcei(sources[i], AL_BUFFER, 0);
    }
}

bool SoundPool::Sounding(ALuint buffer) const {
    if (buffer == 0) return false;
    for (int i = 0; i < count; ++i) {
        ALint held = 0;
        alGetSourcei(sources[i], AL_BUFFER, &held);
        if (static_cast<ALuint>(held) != buffer) continue;
        // A source that has finished still holds its buffer, so its state decides.
        ALint state = AL_STOPPED;
        alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) return true;
    }
    return false;
}

void SoundPool::Close() {
    SoundLoader::ReleaseDecodeBuffer();
    if (!IsOpen()) return;
    // After the context is gone the sources went with it.
    if (alcGetCurrentContext() != nullptr) {
        for (int i = 0; i < count; ++i) alDeleteSources(1, &sources[i]);
        SoundLoader::ShowError("");
    }
    // The empty vector makes IsOpen false, so a second Close or the destructor deletes nothing
    // again.
    sources.clear();
    count = 0;
}
