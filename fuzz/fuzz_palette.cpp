#include <cstdint>
#include <cstdio>

#include "game/level/gamelevel.h"
#include "graphics/colorreplacer.h"
#include "scratchfile.h"

// Any bytes as a palette file: twelve numbers or fewer, never a read past the file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ColorReplacer replacer;
    GameLevel::LoadReplacer(WriteScratch(".txt", data, size), replacer, false);
    return 0;
}
