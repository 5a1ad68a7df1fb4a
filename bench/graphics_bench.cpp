/*
 * Times four kinds of graphics work: drawing many sprites, the same drawing as bare renderer
 * calls, decoding an image with and without a palette, and building a tile map. Each benchmark
 * first creates a Headless, whose renderer the drawing goes to, and prepares its art, sheets and
 * palette before the timed loop. The two drawing benchmarks share positions, frames and scales, so
 * their difference is the cost of the sprite layer.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "benchkit.h"
#include "core/screenmanager.h"
#include "graphics/assetmanager.h"
#include "graphics/smarttileset.h"
#include "graphics/sprite.h"

namespace {

using benchkit::ArtFile;
using benchkit::Headless;
using benchkit::LevelPalette;
using benchkit::Quiet;

constexpr int kSprites = 1000;

// 1,000 sprites of one sheet, drawn through the screen mapping at the scale given.
void BM_SpritesPerFrame(benchmark::State& state) {
    Headless headless;
    SDL_Renderer* renderer = headless.renderer;
    const float scale = static_cast<float>(state.range(0));
    ScreenManager::GetInstance()->scale = GenericPoint<float>(scale, scale);
    AssetMannager cache;
    Sprite sheet = cache.make<Sprite>(ArtFile("sheet", 64, 16).c_str());
    sheet.SetGrid(16, 16);
    std::vector<Sprite> sprites(kSprites, sheet);
    // The 64 x 16 sheet on a 16 x 16 grid has four columns, so i % 4 stays inside it.
    for (int i = 0; i < kSprites; ++i) sprites[i].SetFrame(i % 4, 0);
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) sprites[i].Render((i * 7) % 150, (i * 13) % 130, 0);
        // SDL may queue draw calls in a batch; flushing makes each iteration pay for its own
        // drawing.
        SDL_RenderFlush(renderer);
    }
    cache.erase();
}
BENCHMARK(BM_SpritesPerFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same frame as bare renderer calls: the floor the sprites are measured against.
void BM_BareRenderCopyEx(benchmark::State& state) {
    Headless headless;
    SDL_Renderer* renderer = headless.renderer;
    const int scale = static_cast<int>(state.range(0));
    AssetMannager cache;
    const chain_ptr<SDL_Texture> texture = cache.makeTexture(false, ArtFile("sheet", 64, 16), false);
    std::vector<SDL_Rect> clips(kSprites);
    for (int i = 0; i < kSprites; ++i) clips[i] = SDL_Rect{(i % 4) * 16, 0, 16, 16};
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            // The scale is applied by hand here: at scale 4, sprite 10 goes to x 280, y 0 and
            // measures 64 x 64.
            const SDL_Rect destination{((i * 7) % 150) * scale, ((i * 13) % 130) * scale, 16 * scale, 16 * scale};
            SDL_RenderCopyEx(renderer, texture.get(), &clips[i], &destination, 0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    }
    cache.erase();
}
BENCHMARK(BM_BareRenderCopyEx)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_DecodeSheet(benchmark::State& state) {
    Headless headless;
    const std::string path = ArtFile("decode", 256, 256);
    // Each texture is destroyed within its iteration, so the time includes the release and memory
    // does not pile up.
    for (auto _ : state) SDL_DestroyTexture(Sprite::Preload(path.c_str(), true, false));
}
BENCHMARK(BM_DecodeSheet)->Unit(benchmark::kMicrosecond);

void BM_DecodeSheetThroughPalette(benchmark::State& state) {
    Headless headless;
    const std::string path = ArtFile("decode", 256, 256);
    ColorReplacer palette = LevelPalette();
    for (auto _ : state) SDL_DestroyTexture(Sprite::Preload(path, palette, false));
}
BENCHMARK(BM_DecodeSheetThroughPalette)->Unit(benchmark::kMicrosecond);

// The level map's case: 110 x 20 tiles of 16 x 16 in three layers, textures of 800 x 800.
void BM_MakeMap(benchmark::State& state) {
    Headless headless;
    AssetMannager cache;
    ColorReplacer palette = LevelPalette();
    Sprite sheet = cache.make<Sprite>(ArtFile("tiles", 256, 256), palette);
    Quiet quiet;
    // A layer spans 1760 x 320 pixels, wider than a single texture.
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(110, 20), 3, GenericPoint<int>(800, 800));
    set.SetSprite(sheet);
    // A fixed seed repeats the same tile layout on every run with the same C library.
    std::srand(3);
    for (int l = 0; l < 3; ++l)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 110; ++x) set.SetTile(l, x, y, std::rand() % 256);
    for (auto _ : state) set.MakeMap();
    cache.erase();
}
BENCHMARK(BM_MakeMap)->Unit(benchmark::kMillisecond);

}  // namespace
