#pragma once

#include "writers/pcm.h"
#include "writers/recipe.h"

namespace content {

// Plays a parsed recipe into samples: every voice from the start, added together and
// clipped to -1..1, as long as the longest voice. The same recipe gives the same
// samples: noise comes from a generator of our own with a fixed seed a voice.
PcmSound Synthesize(const Recipe& recipe);

}  // namespace content
