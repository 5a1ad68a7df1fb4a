#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/player/genericplayer.h"
#include "game/save/savestate.h"

namespace {

// A slot written by the game in a scratch working folder, then grown with zeros (a
// sparse file) to `size` bytes, as a damaged or made slot may be.
struct ScratchSlot {
    explicit ScratchSlot(std::uintmax_t size) {
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() / ("tolvanu-bench-slot-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        SaveState::Reset();
        SaveState::SaveOnFile(1);
        if (size > 84) std::filesystem::resize_file(SaveState::SlotPath(1), size);
    }
    ~ScratchSlot() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path previous;
    std::filesystem::path folder;
};

// What the slot menu does for each slot each time it opens: is it there, and its label
// loads it. A slot of 250 MB costs what one of 84 bytes does.
void BM_SlotMenuReadsASlot(benchmark::State& state) {
    ScratchSlot slot(static_cast<std::uintmax_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveState::HasSave(1));
        benchmark::DoNotOptimize(SaveState::LoadFromFile(1));
    }
    state.SetLabel(std::to_string(state.range(0)) + " bytes");
}
BENCHMARK(BM_SlotMenuReadsASlot)->Arg(84)->Arg(int64_t(250) << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
