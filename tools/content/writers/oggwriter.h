#pragma once

#include <string>

#include "writers/pcm.h"

namespace content {

// The sound as Ogg Vorbis at a variable bit rate of the quality (-0.1 to 1): one
// stream under a fixed serial number, so that the same samples give the same bytes.
// It decodes to exactly the sound's frames. Empty when the encoder refuses the rate
// or the channels.
std::string WriteOgg(const PcmSound& sound, float quality = 0.4f);

}  // namespace content
