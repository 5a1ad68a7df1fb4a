#include <SDL.h>
#include <benchmark/benchmark.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/gamebase.h"
#include "core/screenmanager.h"
#include "graphics/assetmanager.h"
#include "graphics/smarttileset.h"
#include "graphics/sprite.h"

namespace {

// One hidden window with SDL's software renderer for every benchmark of the run.
SDL_Renderer* Headless() {
    static SDL_Renderer* renderer = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 640, 576, SDL_WINDOW_HIDDEN);
        SDL_Renderer* made = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        ScreenManager* screen = ScreenManager::GetInstance();
        screen->window = window;
        screen->renderer = made;
        Game::instance = &g_game;
        g_game.renderer = made;
        g_game.window = window;
        // Before the application object's own teardown, which would close a game never started.
        std::atexit([] {
            ScreenManager::GetInstance()->TerminateScreen();
            g_game.renderer = nullptr;
            g_game.window = nullptr;
            Game::instance = nullptr;
            SDL_Quit();
        });
        return made;
    }();
    return renderer;
}

// The engine logs a few lines per map; keep them off the benchmark's report.
class Quiet {
public:
    Quiet() : saved(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

// A sheet of random base shades on white, written as a PNG file.
std::string ArtFile(const char* name, int w, int h) {
    const unsigned char shades[5][4] = {
        {255, 255, 255, 255}, {27, 45, 9, 255}, {64, 106, 21, 255}, {121, 202, 40, 255}, {202, 237, 167, 255}};
    std::vector<unsigned char> pixels;
    std::srand(7);
    for (int i = 0; i < w * h; ++i) {
        const int s = (i / 3 + std::rand() % 2) % 5;  // short runs, as pixel art has
        pixels.insert(pixels.end(), shades[s], shades[s] + 4);
    }
    const std::string path = std::string("/tmp/tolvanu-bench-") + name + ".png";
    stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
    return path;
}

ColorReplacer LevelPalette() {
    ColorReplacer r;
    r.AddReplacer(0xFFFFFFFF, 0);
    r.AddReplacer(0xFF092D1B, 0xFF101010);
    r.AddReplacer(0xFF156A40, 0xFF404080);
    r.AddReplacer(0xFF28CA79, 0xFF8080C0);
    r.AddReplacer(0xFFA7EDCA, 0xFFE0E0F0);
    return r;
}

constexpr int kSprites = 1000;

// 1,000 sprites of one sheet, drawn through the screen mapping at the scale given.
void BM_SpritesPerFrame(benchmark::State& state) {
    SDL_Renderer* renderer = Headless();
    const float scale = static_cast<float>(state.range(0));
    ScreenManager::GetInstance()->scale = GenericPoint<float>(scale, scale);
    AssetMannager cache;
    Sprite sheet = cache.make<Sprite>(ArtFile("sheet", 64, 16).c_str());
    sheet.SetGrid(16, 16);
    std::vector<Sprite> sprites(kSprites, sheet);
    for (int i = 0; i < kSprites; ++i) sprites[i].SetFrame(i % 4, 0);
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) sprites[i].Render((i * 7) % 150, (i * 13) % 130, 0);
        SDL_RenderFlush(renderer);
    }
    cache.erase();
}
BENCHMARK(BM_SpritesPerFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same frame as bare renderer calls: the floor the sprites are measured against.
void BM_BareRenderCopyEx(benchmark::State& state) {
    SDL_Renderer* renderer = Headless();
    const int scale = static_cast<int>(state.range(0));
    AssetMannager cache;
    const chain_ptr<SDL_Texture> texture = cache.makeTexture(false, ArtFile("sheet", 64, 16), false);
    std::vector<SDL_Rect> clips(kSprites);
    for (int i = 0; i < kSprites; ++i) clips[i] = SDL_Rect{(i % 4) * 16, 0, 16, 16};
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            const SDL_Rect destination{((i * 7) % 150) * scale, ((i * 13) % 130) * scale, 16 * scale,
                                       16 * scale};
            SDL_RenderCopyEx(renderer, texture.get(), &clips[i], &destination, 0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    }
    cache.erase();
}
BENCHMARK(BM_BareRenderCopyEx)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_DecodeSheet(benchmark::State& state) {
    Headless();
    const std::string path = ArtFile("decode", 256, 256);
    for (auto _ : state) SDL_DestroyTexture(Sprite::Preload(path.c_str(), true, false));
}
BENCHMARK(BM_DecodeSheet)->Unit(benchmark::kMicrosecond);

void BM_DecodeSheetThroughPalette(benchmark::State& state) {
    Headless();
    const std::string path = ArtFile("decode", 256, 256);
    ColorReplacer palette = LevelPalette();
    for (auto _ : state) SDL_DestroyTexture(Sprite::Preload(path, palette, false));
}
BENCHMARK(BM_DecodeSheetThroughPalette)->Unit(benchmark::kMicrosecond);

// The level map's case: 110 x 20 tiles of 16 x 16 in three layers, textures of 800 x 800.
void BM_MakeMap(benchmark::State& state) {
    Headless();
    AssetMannager cache;
    ColorReplacer palette = LevelPalette();
    Sprite sheet = cache.make<Sprite>(ArtFile("tiles", 256, 256), palette);
    Quiet quiet;
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(110, 20), 3, GenericPoint<int>(800, 800));
    set.SetSprite(sheet);
    std::srand(3);
    for (int l = 0; l < 3; ++l)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 110; ++x) set.SetTile(l, x, y, std::rand() % 256);
    for (auto _ : state) set.MakeMap();
    cache.erase();
}
BENCHMARK(BM_MakeMap)->Unit(benchmark::kMillisecond);

}  // namespace
