#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// Sound files made in memory for the sound tests. WAV headers are written field
// by field so that tests can break any one of them.
struct WavLayout {
    int channels = 1;
    int bits = 16;
    uint32_t rate = 22050;
    int audioFormat = 1;
    int fmtSize = 16;        // above 16, fmtSize - 16 extra bytes follow the fields
    std::string between;     // whole chunks written between "fmt " and "data"
    std::string samples;     // the sample bytes; zeros of `frames` frames when empty
    int frames = 100;
    int64_t declaredSize = -1;  // the data size written; -1: the real size
};

std::string MakeWav(const WavLayout& layout);
// A chunk: four-character id, little-endian size, body.
std::string MakeChunk(const std::string& id, const std::string& body);

// An Ogg Vorbis file of a quiet tone with a little noise, with exactly `frames` sample frames.
std::string MakeOgg(int channels, int rate, int frames);

// OpenAL Soft's device (the null one under the tests' environment) with a current
// context, and the audio flag on, for as long as the object lives. Its mixing is
// paused: what plays stays playing, however long the test takes.
class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsOpen() const { return context != nullptr; }

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// OpenAL Soft mixing into memory instead of a device (its loopback extension): stereo
// floats, unclamped, so that a mix louder than full scale shows as samples above 1. The
// context is current and the audio flag on for as long as the object lives.
class LoopbackAudio {
public:
    static constexpr int kRate = 44100;
    LoopbackAudio();
    ~LoopbackAudio();
    LoopbackAudio(const LoopbackAudio&) = delete;
    LoopbackAudio& operator=(const LoopbackAudio&) = delete;

    bool IsOpen() const { return context != nullptr; }
    // Mixes this many frames of what is playing; left and right interleaved.
    std::vector<float> Render(int frames);

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

// The largest magnitude among the samples.
float PeakOf(const std::vector<float>& samples);

// How many of the sound pool's sources of the class (1 the music) are playing now.
int PlayingSources(int classType);

}  // namespace testkit
