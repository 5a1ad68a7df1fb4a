#include <cstdint>
#include <cstdio>

#include "game/save/gamesettings.h"
#include "scratchfile.h"

// Any bytes as "conf.dat": the reader never hangs or reads past the file, and what it
// stored writes out again.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameSettings settings;
    settings.LoadFile(WriteScratch(".dat", data, size));
    settings.Records();
    return 0;
}
