#pragma once

#include <cstdint>
#include <vector>

namespace content {

// Sound as the synthesizer makes it and the encoders take it: interleaved frames,
// every sample from -1 to 1.
struct PcmSound {
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples;

    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

}  // namespace content
