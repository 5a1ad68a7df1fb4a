/*
 * Renders the game's sound block by block as its clock advances, gathers everything in memory and
 * writes the file when the object is destroyed. Heard stamps effects with the frame count reached
 * so far, and Advance uses those stamps to name what was playing when a new peak comes up. If the
 * loopback device did not open, these calls do nothing and no file is written.
 */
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

// 32-bit float stereo: the sound fixtures lay out any format field by field.
void WriteFloatWav(const std::string& path, const std::vector<float>& samples, int rate) {
    WavLayout layout;
    layout.channels = 2;
    layout.bits = 32;
    layout.rate = static_cast<uint32_t>(rate);
    // Format 3 is IEEE float in a WAV header.
    layout.audioFormat = 3;
    layout.samples.assign(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    std::ofstream(path, std::ios::binary) << MakeWav(layout);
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
    // Whole frames only: 10 ms give 441, 16 ms give 705.
    const int frames = LoopbackAudio::kRate * milliseconds / 1000;
    const std::vector<float> block = audio.Render(frames);
    float blockPeak = 0;
    for (float sample : block) {
        const float size = std::fabs(sample);
        blockPeak = std::max(blockPeak, size);
        // Counts single samples, so a frame loud on both sides adds two.
        if (size >= 0.99f) ++clipped;
    }
    samples.insert(samples.end(), block.begin(), block.end());
    framesDone += frames;
    while (!recent.empty() && recent.front().first < framesDone - LoopbackAudio::kRate) recent.erase(recent.begin());
    // Only a strictly louder block replaces the note, whose time is the end of that block because
    // framesDone has already moved on.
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
    // Stamps never decrease, which lets Advance drop old entries from the front.
    if (IsOpen() && file != nullptr) recent.emplace_back(framesDone, file);
}

}  // namespace testkit
