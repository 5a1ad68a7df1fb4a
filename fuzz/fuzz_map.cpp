// Any bytes as a map file: read it, list its animated cells, animate and draw.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "scratchfile.h"

namespace {
// Rules for the tiles a small map most often holds, a cycle among them.
std::string RuleFile() {
    const std::string path = "/tmp/tolvanu-fuzz-rules-" + std::to_string(getpid()) + ".txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fputs("0=1,0.5;\n1=0,1.5;\n1=2,0;\n2=65535,1;\n", file);
        std::fclose(file);
    }
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every map logs its lines; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The level the map hands its camera blockers to.
    static GameLevel level;
    static const std::string rules = RuleFile();
    level.cameraBlockers.clear();
    GameLevel::instance = &level;
    GameMap map(WriteScratch(".ovm", data, size), rules);
    GameLevel::instance = nullptr;
    map.RemakeMap();
    for (int frame = 0; frame < 3; ++frame) map.Update(1);
    for (int layer = -1; layer <= map.layers; ++layer) map.Render(nullptr, 0, 0, layer);
    return 0;
}
