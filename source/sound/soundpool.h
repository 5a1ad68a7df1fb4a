#pragma once

#include <AL/al.h>

#include <vector>

// The 16 OpenAL sources every sound plays on.
class SoundPool {
public:
    static constexpr int kSources = 16;

    static SoundPool* GetInstance(bool);
    void Close();

    bool IsOpen() const { return !sources.empty(); }
    ALuint Source(int index) const { return sources[index]; }

private:
    SoundPool();

    std::vector<ALuint> sources;
    std::vector<int> classes;
};
