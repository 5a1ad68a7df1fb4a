#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

#include "benchkit.h"
#include "core/console.h"
#include "graphics/screenconsole.h"
#include "resources/resourcemanager.h"

namespace {

// The on-screen console after one very long log line: thirty short lines follow, each
// scrolling all 25 lines. The argument is the long line's length in bytes.
void BM_ConsoleLinesAfterALongOne(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Fonts fonts;
    benchkit::Quiet quiet;
    // The engine font, from the game folder beside the benchmark's own folder.
    char* base = SDL_GetBasePath();
    const std::string archive = std::string(base != nullptr ? base : "") + "../game/engine/enginedata.krat";
    SDL_free(base);
    ResourceManager::GetInstance()->Load(archive, "engine");
    const std::string longLine(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        ScreenConsole lines;
        lines.Begin(25, 300);
        for (int i = 0; i < 24; ++i) lines.Show("earlier line");
        lines.Show(longLine);
        for (int i = 0; i < 30; ++i) lines.Show("a short line after it");
        lines.End();
    }
    ResourceManager::GetInstance()->Erase("engine");
}
BENCHMARK(BM_ConsoleLinesAfterALongOne)->Arg(80)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
