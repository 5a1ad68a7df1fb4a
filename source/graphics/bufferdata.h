#pragma once

// A decoded sound as the sound loader hands it to the caches: the AL buffer name
// first; the caches read only that and free the record when they drop it.
struct BufferData {
    unsigned int buffer = 0;
    int format = 0;
    int frequency = 0;
};
