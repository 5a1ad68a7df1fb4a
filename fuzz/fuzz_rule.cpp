// Any bytes as a tile animation rule file over a small fixed map, then a few frames.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/level/gamemap.h"
#include "scratchfile.h"

namespace {
// A version 1 map of 4 x 3 tiles in 2 layers, tiles 0 to 23 and a few repeats, no cells.
std::string MapFile() {
    std::string bytes = std::string("OVM\x01\x04\x00\x03\x00\x00\x00\x02\x00\x00\x00\x00\x00", 16);
    for (int i = 0; i < 24; ++i) {
        const int tile = i % 7 == 0 ? 1 : i;
        bytes += static_cast<char>(tile);
        bytes += std::string(3, '\0');
    }
    bytes += std::string(12 * 4 * 2, '\0');
    const std::string path = "/tmp/tolvanu-fuzz-map-" + std::to_string(getpid()) + ".ovm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string map = MapFile();
    GameMap animated(map, WriteScratch(".txt", data, size));
    for (const float dt : {1.0f, 0.0f, 2.5f, -1.0f, 1e30f}) animated.Update(dt);
    return 0;
}
