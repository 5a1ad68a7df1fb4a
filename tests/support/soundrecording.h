#pragma once
// What a play-through sounds like: with TOLVANU_RECORD naming a WAV file, the game's sound
// is mixed through OpenAL Soft's loopback device in step with the game's own clock, written
// there as 32-bit float stereo, at music 10 and effects 10, and its loudness is told on standard error.
#include <memory>
#include <string>
#include <vector>

#include "support/soundfixtures.h"

namespace testkit {

class SoundRecording {
public:
    // The file named by TOLVANU_RECORD, or empty.
    static std::string Wanted();

    explicit SoundRecording(std::string path);
    ~SoundRecording();
    SoundRecording(const SoundRecording&) = delete;
    SoundRecording& operator=(const SoundRecording&) = delete;

    bool IsOpen() const { return audio.IsOpen(); }
    // Mixes what the game played over this many milliseconds of its clock.
    void Advance(int milliseconds);
    // Effects started lately, kept to name what played at the loudest moment.
    void Heard(const char* file);

    // The one a play-through makes, while it lives.
    static SoundRecording* current;

    float Peak() const { return peak; }
    long long Clipped() const { return clipped; }

private:
    LoopbackAudio audio;
    std::string path;
    std::vector<float> samples;
    float peak = 0;
    long long clipped = 0;
    long long framesDone = 0;
    // (frame heard at, file) of the effects of the last second.
    std::vector<std::pair<long long, std::string>> recent;
    std::string loudest;
};

}  // namespace testkit
