#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/customfont.h"
#include "scratchfile.h"

// Any bytes as a ".kratt" font descriptor, read from a file as the game reads one,
// then laid out over every byte value: no number in it may overflow the layout.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refusal logs a line; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string everyByte = [] {
        std::string text;
        for (int repeat = 0; repeat < 4; ++repeat)
            for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
        return text;
    }();
    CustomFont font(WriteScratch(".kratt", data, size));
    font.GetSizes(everyByte);
    font.Render(everyByte, 2147483000, -2147483000, 128);
    return 0;
}
