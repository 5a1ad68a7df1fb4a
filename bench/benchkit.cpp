#include "benchkit.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "core/screenmanager.h"

namespace {

std::atomic<long long> allocations{0};
std::atomic<bool> counting{false};

}  // namespace

// Counts every allocation made while `counting` is on. The replacements pair malloc with
// free themselves, which the compiler cannot see through the inlined standard allocator.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace benchkit {

Counting::Counting() { counting = true; }
Counting::~Counting() { counting = false; }
long long Allocations() { return allocations; }
void ResetAllocations() { allocations = 0; }

double AllocationsPerFrame(long long frames) {
    return static_cast<double>(Allocations()) / static_cast<double>(frames > 0 ? frames : 1);
}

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
        // The console logs the teardown: made before the handler, it is destroyed after it.
        Console::GetInstance(false);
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

Quiet::Quiet() : saved(dup(1)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
}

Quiet::~Quiet() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

std::string ArtFile(const char* name, int w, int h, unsigned seed) {
    const unsigned char shades[5][4] = {
        {255, 255, 255, 255}, {27, 45, 9, 255}, {64, 106, 21, 255}, {121, 202, 40, 255}, {202, 237, 167, 255}};
    std::vector<unsigned char> pixels;
    std::srand(seed);
    for (int i = 0; i < w * h; ++i) {
        const int s = (i / 3 + std::rand() % 2) % 5;  // short runs, as pixel art has
        pixels.insert(pixels.end(), shades[s], shades[s] + 4);
    }
    const std::string path = std::string("/tmp/tolvanu-bench-") + name + ".png";
    stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
    return path;
}

std::string WriteFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder + name;
    std::filesystem::create_directories(folder);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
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

}  // namespace benchkit
