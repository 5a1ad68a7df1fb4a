#pragma once

#include <cstdint>
#include <string>

#include "writers/pcm.h"

namespace content {

// A RIFF chunk: four-character id, little-endian size, body.
std::string RiffChunk(const std::string& id, const std::string& body);

// A WAVE file of sample bytes already in PCM form, laid out as the engine's strict
// reader wants it: a 16-byte "fmt " chunk right before the "data" chunk.
std::string WavFile(int channels, int bits, uint32_t rate, const std::string& sampleBytes);

// The sound as 16-bit PCM; samples beyond -1..1 are clipped.
std::string WriteWav(const PcmSound& sound);

}  // namespace content
