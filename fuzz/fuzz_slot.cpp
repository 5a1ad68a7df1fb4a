#include <cstdint>
#include <cstdio>

#include "game/save/savestate.h"
#include "scratchfile.h"

// Any bytes as a save slot: loading never reads past the file, whatever it claims.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Slot -1 is never erased, so the scratch file stays the fuzzer's.
    SaveState::LoadSlotFile(WriteScratch(".sv", data, size), -1);
    SaveState::Reset();
    return 0;
}
