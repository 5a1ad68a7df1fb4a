#pragma once

#include <AL/al.h>
#include <SDL.h>

#include <functional>
#include <string>

#include "core/chainptr.h"
#include "core/geometry.h"
#include "sound/bufferdata.h"

// Where a sound reads its decoded record: a cell of the cache that owns it, which
// the cache may empty or refill. Null when the sound has no buffer.
// A handle to a record kept by an asset cache; it sees reloads into the same slot.
using SoundHandle = chain_ptr<BufferData>;

// A playable sound. It owns no source: each Play takes a free one from the pool
// when its last one no longer holds its buffer, and every other operation first
// checks that its source still does. Copies share the handle and the source.
class Sound {
public:
    static constexpr int kClasses = 16;
    static constexpr unsigned kNothingPlayed = 0xFFFFFFFF;

    Sound();
    Sound(SoundHandle handle, const char* name);
    Sound(const char* path, int classType);

    bool Open(std::string path);
    void SetVolume(int value);
    void SetPitch(float value);
    void SetRepeat(bool loop);
    void SetPosition(GenericPoint3<float> point);
    void SetPosition(float seconds);
    float GetPosition();
    void SetClassType(int value);
    int GetClassType() const { return classType; }
    float GetDuration();
    bool Play(bool loop);
    void Stop();
    void Pause();
    void Resume();
    void Toggle();
    bool IsPlaying();
    bool IsPaused();
    bool checkSource();
    bool IsOpen() const;
    std::string GetFileName() const { return fileName; }
    void Kill();

    // Plays a file once on any free source, from the global cache or the current
    // state's; the buffer's name, or kNothingPlayed.
    static unsigned PlayOnce(const char* file, bool global, int volume, GenericPoint3<float> position,
                             int classType);
    static float GetMasterVolume(int classType);
    // v / 128 becomes the class's factor (-1: every class); playing sounds follow at once.
    static bool SetMasterVolume(unsigned char value, int classType);

    // A new record for an archive entry ("alias:name") or a plain file; null on failure.
    static BufferData* Preload(std::string path);
    // Decodes the stream from its start, whatever its position; the stream stays open.
    static BufferData* Preload(SDL_RWops* stream, std::string name);

    // Told the file of every PlayOnce, played or not; tests listen here.
    static std::function<void(const char*)> onPlayOnce;
    // Told the file of every Play of an open sound, whether a source was free or not.
    static std::function<void(const std::string&)> onPlay;

    static bool working;
    static float MasterVolume[kClasses];

    int classType = 0;
    int volume = 128;
    float pitch = 1.0f;
    GenericPoint3<float> position;
    std::string fileName;
    ALuint source = 0;
    SoundHandle bufferData;

private:
    BufferData* Record() const;
    ALuint BufferName() const;
    bool Attached();
    ALint SourceState();
    void ApplyGain();
};
