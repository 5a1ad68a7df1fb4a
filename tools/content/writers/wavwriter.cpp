/*
 * Turns float samples into a WAVE file held in one string. Chunks are built from the inside out,
 * since a chunk's size goes before its body.
 */
#include "writers/wavwriter.h"

#include <algorithm>
#include <cmath>

#include "writers/bytes.h"

namespace content {

std::string RiffChunk(const std::string& id, const std::string& body) {
    std::string out = id;
    PutU32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

std::string WavFile(int channels, int bits, uint32_t rate, const std::string& sampleBytes) {
    // Bytes for one sample of every channel: stereo at 16 bits gives 4, so a rate of 22050 makes
    // 88200 bytes a second.
    const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
    std::string format;
    PutU16(format, 1);  // PCM
    PutU16(format, static_cast<unsigned>(channels));
    PutU32(format, rate);
    PutU32(format, rate * block);
    PutU16(format, block);
    PutU16(format, static_cast<unsigned>(bits));
    return RiffChunk("RIFF", "WAVE" + RiffChunk("fmt ", format) + RiffChunk("data", sampleBytes));
}

std::string WriteWav(const PcmSound& sound) {
    std::string bytes;
    bytes.reserve(sound.samples.size() * 2);
    for (float sample : sound.samples) {
        const float clipped = std::clamp(sample, -1.0f, 1.0f);
        const int value = static_cast<int>(std::lround(clipped * 32767.0f));
        // The mask keeps the low two bytes of the two's complement: -1.0 scales to -32767 and is
        // stored as 0x8001.
        PutU16(bytes, static_cast<unsigned>(value) & 0xffff);
    }
    return WavFile(sound.channels, 16, static_cast<uint32_t>(sound.rate), bytes);
}

}  // namespace content
