#pragma once

#include <string>

#include "sound/bufferdata.h"

// Decoded sounds by path: one table for the whole run and one per state. A holder
// keeps the cell, which stays where it is while the table lives; the cell is null
// while the path fails to load, and the next request tries again. The asset caches
// take this over once they keep sounds.
class SoundCache {
public:
    // The cell for the path, loading it when needed; null without a current state
    // when the state's table is asked for.
    static BufferData** Find(const std::string& path, bool global);
    // Stops the sources that play them, then deletes every buffer and record.
    static void Clear();
};
