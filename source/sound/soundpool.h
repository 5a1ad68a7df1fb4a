#pragma once

#include <AL/al.h>

#include <vector>

// The 16 OpenAL sources every sound plays on. A source is free while it is
// neither playing nor paused; sounds never give sources back.
class SoundPool {
public:
    static constexpr int kSources = 16;

    static SoundPool* GetInstance(bool);
    ~SoundPool();
    SoundPool(const SoundPool&) = delete;
    SoundPool& operator=(const SoundPool&) = delete;

    // Refusals are told whole this many times, then counted with a line every kCountEvery.
    static constexpr long long kWhole = 10;
    static constexpr long long kCountEvery = 1000;

    // The lowest free source, moved to the origin and recorded under the class; 0 when
    // every source is busy or the pool has none.
    ALuint GetSource(int classType);
    // Whether the last refusal was told in the log, so that the caller tells its own.
    bool RefusalTold() const { return refusalTold; }
    void UpdateClassType(unsigned source, int classType);
    void Close();

    // The volume share (0 to 1) last given to a source, so that a master volume can be
    // changed, even to 0 and back, without losing it.
    void SetShare(unsigned source, float share);
    // Every source of the class gets its share times the factor.
    void Rescale(int classType, float factor);
    // Stops and detaches every source that holds the buffer, so that it can be deleted.
    void ReleaseBuffer(ALuint buffer);
    // True while a source plays or holds paused the buffer.
    bool Sounding(ALuint buffer) const;

    bool IsOpen() const { return !sources.empty(); }

    std::vector<ALuint> sources;
    std::vector<int> classes;
    std::vector<float> shares;
    int count = 0;
    // The requests that found no free source.
    long long refusals = 0;

private:
    bool refusalTold = false;
    explicit SoundPool(bool);
};
