#include "support/soundrecording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "sound/sound.h"
#include "sound/soundpool.h"

namespace testkit {

namespace {

void PutWord(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteFloatWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * sizeof(float));
    out.write("RIFF", 4);
    PutWord(out, 36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    PutWord(out, 16, 4);
    PutWord(out, 3, 2);  // IEEE float
    PutWord(out, 2, 2);
    PutWord(out, static_cast<uint32_t>(rate), 4);
    PutWord(out, static_cast<uint32_t>(rate) * 8, 4);
    PutWord(out, 8, 2);
    PutWord(out, 32, 2);
    out.write("data", 4);
    PutWord(out, dataSize, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataSize));
}

}  // namespace

std::string SoundRecording::Wanted() {
    const char* path = std::getenv("TOLVANU_RECORD");
    return path == nullptr ? std::string() : std::string(path);
}

SoundRecording* SoundRecording::current = nullptr;

SoundRecording::SoundRecording(std::string path) : path(std::move(path)) { current = this; }

SoundRecording::~SoundRecording() {
    current = nullptr;
    if (!IsOpen()) return;
    WriteFloatWav(path, samples, LoopbackAudio::kRate);
    std::fprintf(stderr, "[recording] %s: %.1f s, peak %.4f, samples >= 0.99: %lld; loudest with:%s\n", path.c_str(),
                 double(framesDone) / LoopbackAudio::kRate, double(peak), clipped, loudest.c_str());
}

void SoundRecording::Advance(int milliseconds) {
    if (!IsOpen()) return;
    // Heard at music 10 and effects 10, whatever the title took from the settings.
    if (Sound::GetMasterVolume(0) != 128 || Sound::GetMasterVolume(1) != 128) Sound::SetMasterVolume(128, -1);
    const int frames = LoopbackAudio::kRate * milliseconds / 1000;
    const std::vector<float> block = audio.Render(frames);
    float blockPeak = 0;
    for (float sample : block) {
        const float size = std::fabs(sample);
        blockPeak = std::max(blockPeak, size);
        if (size >= 0.99f) ++clipped;
    }
    samples.insert(samples.end(), block.begin(), block.end());
    framesDone += frames;
    while (!recent.empty() && recent.front().first < framesDone - LoopbackAudio::kRate) recent.erase(recent.begin());
    if (blockPeak > peak) {
        peak = blockPeak;
        int playing = 0;
        for (int classType = 0; classType < 2; ++classType) playing += PlayingSources(classType);
        loudest = " at " + std::to_string(double(framesDone) / LoopbackAudio::kRate) + " s, " +
                  std::to_string(playing) + " sources;";
        for (const auto& [at, file] : recent) loudest += " " + file;
    }
}

void SoundRecording::Heard(const char* file) {
    if (IsOpen() && file != nullptr) recent.emplace_back(framesDone, file);
}

}  // namespace testkit
