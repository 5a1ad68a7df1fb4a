// Whole frames at scale 4 (160 x 144 on a 640 x 576 window) through both drawing paths:
// stretched, where the frame is drawn into the screen texture and copied onto the window
// once, and direct, where each sprite is drawn scaled onto the window. Each frame is
// what the frame loop draws: the clear, the drawing, the copy or the bars, the present.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "benchkit.h"
#include "core/screenmanager.h"
#include "game/level/gamelevel.h"
#include "graphics/assetmanager.h"
#include "graphics/sprite.h"

namespace {

constexpr int kScale = 4;
constexpr int kSprites = 1500;

const char* PathName(bool stretched) { return stretched ? "stretched" : "direct"; }

// 1,500 sprites of one 8 x 8 image spread over the logical screen.
void BM_SpriteFrameAtScale4(benchmark::State& state) {
    const bool stretched = state.range(0) != 0;
    benchkit::Headless headless;
    const benchkit::ScreenScale scale(headless, kScale, stretched);
    ScreenManager* screen = ScreenManager::GetInstance();
    AssetMannager cache;
    Sprite dot = cache.make<Sprite>(benchkit::ArtFile("dot8", 8, 8).c_str());
    for (auto _ : state) {
        screen->PreRender();
        for (int i = 0; i < kSprites; ++i) dot.Render((i * 7) % 152, (i * 13) % 136, 0);
        screen->Render();
        screen->RenderPresent();
    }
    state.SetLabel(PathName(screen->screenTexture != nullptr));
    state.SetItemsProcessed(state.iterations() * kSprites);
    cache.erase();
}
BENCHMARK(BM_SpriteFrameAtScale4)->ArgName("stretched")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One frame of the level as the frame loop runs it, without the input pump and the sleep.
void BM_WolfLevelFrameAtScale4(benchmark::State& state) {
    const bool stretched = state.range(0) != 0;
    benchkit::Headless headless;
    const benchkit::ScreenScale scale(headless, kScale, stretched);
    benchkit::Quiet quiet;
    benchkit::ShippedLevel wolf("tolvanu:wolf.xml");
    ScreenManager* screen = ScreenManager::GetInstance();
    auto frame = [&] {
        screen->PreRender();
        wolf.level->Update(1.0f / 6);
        screen->Update(1.0f / 6);
        wolf.level->Render();
        screen->Render();
        screen->RenderPresent();
    };
    for (int i = 0; i < 20; ++i) frame();
    for (auto _ : state) frame();
    state.SetLabel(PathName(screen->screenTexture != nullptr));
}
BENCHMARK(BM_WolfLevelFrameAtScale4)->ArgName("stretched")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Each shipped level built as StartLevel builds it and begun in its first frame, in the
// game folder with the game's tables; the largest is the road's slowest start.
const char* const kShippedLevels[] = {"tolvanu:wolf.xml", "tolvanu:2.xml", "tolvanu:3.xml",
                                      "tolvanu:4.xml",    "tolvanu:5.xml", "tolvanu:demo.xml"};

void BM_ShippedLevelLoad(benchmark::State& state) {
    const char* file = kShippedLevels[state.range(0)];
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    benchkit::GameScripts scripts;
    for (auto _ : state) benchkit::LoadLevelOnce(state, file);
    state.SetLabel(file);
}
BENCHMARK(BM_ShippedLevelLoad)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
