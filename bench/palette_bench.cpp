/*
 * Measures what a palette change costs when twenty loaded images must be made again, beside the
 * cost of just decoding them. Both benches use the same 128 x 128 images from TwentyImages. The
 * second also puts a state into g_game, fills its assetManager with them and calls
 * GameLevel::LoadReplacer in the timed loop.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "game/level/gamelevel.h"
#include "graphics/sprite.h"

namespace {

constexpr int kImages = 20;

std::vector<std::string> TwentyImages() {
    std::vector<std::string> paths;
    for (int i = 0; i < kImages; ++i)
        paths.push_back(benchkit::ArtFile(("remake" + std::to_string(i)).c_str(), 128, 128, 100 + i));
    return paths;
}

// The floor: decoding the twenty images into textures, with no palette.
void BM_DecodeTwentyImages(benchmark::State& state) {
    benchkit::Headless headless;
    const std::vector<std::string> paths = TwentyImages();
    // Each texture is destroyed as soon as it is made, so none piles up from pass to pass.
    for (auto _ : state)
        for (const std::string& path : paths) SDL_DestroyTexture(Sprite::Preload(path.c_str(), true, false));
}
BENCHMARK(BM_DecodeTwentyImages)->Unit(benchmark::kMillisecond);

// A palette change in a state that holds the twenty images: every one is re-made.
class RemakeState : public State {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

void BM_RemakeTwentyImages(benchmark::State& state) {
    benchkit::Headless headless;
    const std::vector<std::string> paths = TwentyImages();
    const benchkit::Kept<std::string> lastPalette(GameLevel::LastPallete);
    RemakeState* level = new RemakeState();
    // LoadReplacer is given only a path and a replacer, so the state that holds the images must be
    // in g_game before the timed loop.
    g_game.AddState(level, -1);
    g_game.Run();
    ColorReplacer none;
    for (const std::string& path : paths) level->assetManager.makeTexture(false, path, none, false);
    const std::string palette = "/tmp/tolvanu-bench-palette.txt";
    if (std::FILE* file = std::fopen(palette.c_str(), "wb")) {
        std::fputs("10,10,10\n20,20,20\n30,30,30\n40,40,40\n", file);
        std::fclose(file);
    }
    benchkit::Quiet quiet;
    for (auto _ : state) {
        // A fresh replacer each pass, so none starts with the colours of the pass before.
        ColorReplacer replacer;
        GameLevel::LoadReplacer(palette, replacer, true);
    }
    level->assetManager.erase();
    level->finished = true;
    g_game.Run();
}
BENCHMARK(BM_RemakeTwentyImages)->Unit(benchmark::kMillisecond);

}  // namespace
