#pragma once

#include <AL/al.h>

// A decoded sound: the OpenAL buffer holding all of its samples. Whoever loaded
// it owns the record and deletes the buffer.
struct BufferData {
    ALuint buffer;
    ALenum format;
    int frequency;
};
