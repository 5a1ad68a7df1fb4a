#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "game/level/gamelevel.h"
#include "game/menus/title.h"
#include "graphics/sprite.h"

namespace {

// The title's cache: the logo, title and credits pages, the selector and the letters.
std::vector<std::string> TitleImages() {
    return {benchkit::ArtFile("qzlogo", 160, 144, 1), benchkit::ArtFile("title", 160, 144, 2),
            benchkit::ArtFile("select", 8, 8, 3), benchkit::ArtFile("credits", 160, 144, 4),
            benchkit::ArtFile("letras", 96, 60, 5)};
}

// The floor: decoding the same images into textures with no palette.
void BM_DecodeTitleImages(benchmark::State& state) {
    benchkit::Headless headless;
    const std::vector<std::string> paths = TitleImages();
    for (auto _ : state)
        for (const std::string& path : paths) SDL_DestroyTexture(Sprite::Preload(path.c_str(), true, false));
}
BENCHMARK(BM_DecodeTitleImages)->Unit(benchmark::kMicrosecond);

// Back on the title from a menu: every picture of its cache is made again through the
// palette loaded last.
void BM_TitleResume(benchmark::State& state) {
    benchkit::Headless headless;
    const std::vector<std::string> paths = TitleImages();
    const std::string palette = "/tmp/tolvanu-bench-title-palette.txt";
    if (std::FILE* file = std::fopen(palette.c_str(), "wb")) {
        std::fputs("10,10,10\n20,20,20\n30,30,30\n40,40,40\n", file);
        std::fclose(file);
    }
    benchkit::Quiet quiet;
    const benchkit::Kept<std::string> lastPalette(GameLevel::LastPallete);
    Title* title = new Title();
    g_game.AddState(title, -1);
    g_game.Run();
    ColorReplacer none;
    for (const std::string& path : paths) title->assetManager.makeTexture(false, path, none, false);
    GameLevel::LastPallete = palette;
    for (auto _ : state) title->Resume(title);
    title->assetManager.erase();
    title->finished = true;
    g_game.Run();
}
BENCHMARK(BM_TitleResume)->Unit(benchmark::kMicrosecond);

}  // namespace
