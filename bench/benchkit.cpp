/*
 * Builds and takes down the engine surroundings a benchmark runs in, and counts heap allocations
 * by replacing the global operator new and delete. Scope objects record or change engine and
 * process state when constructed and undo it when destroyed, so overlapping scopes have to end in
 * reverse order. They share g_game, the ScreenManager and ResourceManager singletons, and the
 * level and camera statics. Levels are stepped by hand: a state is added, g_game.Run() advances
 * it, and a finished flag followed by one more Run() ends it.
 */
#include "benchkit.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <SDL_ttf.h>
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
#include "core/camera.h"
#include "core/console.h"
#include "core/screenmanager.h"
#include "game/api/registration.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "graphics/text.h"
#include "resources/resourcemanager.h"
#include "script/adapterowner.h"
#include "script/luainterface.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"

namespace {

std::atomic<long long> allocations{0};
// Process-wide, not per thread: allocations made by other threads while it is on are counted too.
std::atomic<bool> counting{false};

}  // namespace

// Counts every allocation made while `counting` is on. The replacements pair malloc with
// free themselves, which the compiler cannot see through the inlined standard allocator.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Every form is replaced, arrays and the non-throwing ones too, so that no block made
// by one heap is freed by the other (AddressSanitizer's operators stand behind those
// left out).
namespace {

// A request for 0 bytes asks malloc for 1, so a null result means failure and nothing else.
// Relaxed order is enough because the counter guards no other data.
void* Counted(std::size_t size) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Callers of the throwing forms do not test for null, so a failed malloc has to become bad_alloc
// here; the nothrow forms below hand the null on.
void* operator new(std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace benchkit {

Counting::Counting() { counting = true; }
// Clears a plain flag, not a depth: with two alive, the first to end would stop the count for
// both.
Counting::~Counting() { counting = false; }
long long Allocations() { return allocations; }
void ResetAllocations() { allocations = 0; }

// The limit applies to the total, not to the average: 6 allocations in 3 frames report 2.0 per
// frame but are compared with `allowed` as 6. Zero frames divide by 1.
void CountAllocationsPerFrame(benchmark::State& state, long long frames, long long allowed) {
    const long long made = Allocations();
    state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(frames > 0 ? frames : 1);
    if (made > allowed)
        state.SkipWithError(
            ("its frames allocated " + std::to_string(made) + " times in " + std::to_string(frames) + " frames").c_str());
}

ScopedEnvironment::ScopedEnvironment(const char* variable, const char* value, bool replace) : name(variable) {
    const char* current = std::getenv(variable);
    had = current != nullptr;
    // Copied into a string before setenv runs, which may invalidate the pointer getenv returned.
    if (had) previous = current;
    if (replace || !had) setenv(variable, value, 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    // Tests `had` and not an empty `previous`, so a variable that was set to an empty value comes
    // back set, not removed.
    if (had)
        setenv(name.c_str(), previous.c_str(), 1);
    else
        unsetenv(name.c_str());
}

KeptScreen::KeptScreen() {
    const ScreenManager* screen = ScreenManager::GetInstance();
    renderer = screen->renderer;
    window = screen->window;
    scale = screen->scale;
    renderOffset = screen->renderOffset;
    screenSize = screen->screenSize;
    windowSize = screen->windowSize;
    stretchWholeScales = screen->stretchWholeScales;
}

// Writes back pointers and values only; it destroys no window, renderer or texture.
KeptScreen::~KeptScreen() {
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->renderer = renderer;
    screen->window = window;
    screen->scale = scale;
    screen->renderOffset = renderOffset;
    screen->screenSize = screenSize;
    screen->windowSize = windowSize;
    screen->stretchWholeScales = stretchWholeScales;
}

// The members `driver` and `screen` are built before this body, so the video driver is chosen
// before SDL starts and the old screen mapping is saved before it is overwritten.
Headless::Headless() : driver("SDL_VIDEODRIVER", "dummy") {
    // Has to be read before the init below, after which the answer would be yes in either case.
    videoWasOn = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bench", 0, 0, 640, 576, SDL_WINDOW_HIDDEN);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ScreenManager* screenManager = ScreenManager::GetInstance();
    screenManager->window = window;
    screenManager->renderer = renderer;
    instance = Game::instance;
    gameRenderer = g_game.renderer;
    gameWindow = g_game.window;
    Game::instance = &g_game;
    g_game.renderer = renderer;
    g_game.window = window;
    // The console logs the teardown: made before the handler, it is destroyed after it.
    Console::GetInstance(false);
}

Headless::~Headless() {
    // The screen texture is this renderer's: it goes first.
    ScreenManager::GetInstance()->ClearScreenTexture();
    // The game's pointers are restored before the renderer and window are destroyed. The screen
    // manager's come back after this body, when the member `screen` is destroyed.
    g_game.renderer = gameRenderer;
    g_game.window = gameWindow;
    Game::instance = instance;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (!videoWasOn) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Nothing else on: SDL's own leftovers (hints, the error text) go as well.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// With a logical 160 x 144, scale 3 gives a 480 x 432 window. The window is an exact multiple, so
// the offset is zero. The old texture goes before the mapping changes, and the new fit is made
// once every field is set.
ScreenScale::ScreenScale(Headless& on, int scale, bool stretched) : headless(on) {
    SDL_GetWindowSize(headless.window, &width, &height);
    const GenericPoint<int> logical = ConfigManager::GetInstance()->GetScreenSize();
    SDL_SetWindowSize(headless.window, logical.x * scale, logical.y * scale);
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->ClearScreenTexture();
    screen->screenSize = logical;
    screen->windowSize = GenericPoint<int>(logical.x * scale, logical.y * scale);
    screen->scale = GenericPoint<float>(static_cast<float>(scale), static_cast<float>(scale));
    screen->renderOffset = GenericPoint<int>(0, 0);
    screen->stretchWholeScales = stretched;
    screen->FitScreenTexture();
}

ScreenScale::~ScreenScale() {
    ScreenManager::GetInstance()->ClearScreenTexture();
    SDL_SetWindowSize(headless.window, width, height);
}

// Each member reads its variable when built and writes it back when destroyed, so a further static
// needs just one more line. For pointers only the pointer is restored, not what it points to.
struct KeptLevel::Saved {
    Kept<int> collisionPool{GameLevel::CollisionPool};
    Kept<int> creaturePool{GameLevel::CreaturePool};
    Kept<GenericPlayer*> player{GameLevel::PlayerInstance};
    Kept<GameLevel*> level{GameLevel::instance};
    Kept<std::string> lastPalette{GameLevel::LastPallete};
    Kept<Boss*> boss{Boss::instance};
    Kept<GenericRect<float>> realPosition{Camera::RealPos};
    Kept<GenericRect<int>> position{Camera::pos};
    Kept<GenericRect<int>> effectArea{Camera::EffectArea};
    Kept<GenericRect<int>> updateArea{Camera::UpdateArea};
    Kept<int> offsetEffect{Camera::OffsetEffect};
    Kept<int> offsetUpdate{Camera::OffsetUpdate};
    Kept<GameObject*> focus{Camera::focus};
    Kept<GenericRect<float>*> focusRect{Camera::focusRect};
    Kept<GenericPoint<float>*> focusPoint{Camera::focusPoint};
    Kept<bool> smooth{Camera::Smooth};
};

KeptLevel::KeptLevel() : saved(new Saved) {}
KeptLevel::~KeptLevel() { delete saved; }

// The folder is entered first because the archives are named by relative paths. The member `kept`
// is built before this body, so it holds the statics from before the scripts started.
GameScripts::GameScripts() : previous(std::filesystem::current_path()), startFlags(Game::startFlags) {
    std::filesystem::current_path(TOLVANU_GAME_DIR);
    ResourceManager::GetInstance()->Load("data.krat", "tolvanu");
    ResourceManager::GetInstance()->Load("pallet.krat", "pallet");
    Game::startFlags = StartFlag::Screen | StartFlag::Lua;
    LuaInterface::Instance()->Startup();
    // Static, so the address given to Register stays valid after this constructor returns.
    static AdapterOwner::Adapter collector = &GameApi::CollectQuickTimeEventBlock;
    GameApi::Register(LuaManager::L, &collector);
    GameApi::RegisterCameraExtras(LuaManager::L);
}

// Undone in reverse: the script side closes while the archives are still mounted and the game
// folder is still current.
GameScripts::~GameScripts() {
    LuaInterface::Instance()->Close();
    Game::startFlags = startFlags;
    ResourceManager::GetInstance()->Erase("pallet");
    ResourceManager::GetInstance()->Erase("tolvanu");
    std::filesystem::current_path(previous);
}

// The member `scripts` is declared before `level`, so the archives and Lua are ready when
// GameLevel is constructed.
ShippedLevel::ShippedLevel(const char* file) : level(new GameLevel(file, false, -1)) {
    g_game.AddState(level, -1);
    g_game.Run();
    g_game.Run();
    level->introTimer = -1;
}

ShippedLevel::~ShippedLevel() {
    // Asks for the level running now, which need not be the one built here; with none, only the
    // frame runs. `scripts` outlives this body, so Lua is still up for that frame.
    if (GameLevel* running = GameLevel::instance) running->finished = true;
    g_game.Run();
}

void LoadLevelOnce(benchmark::State& state, const std::string& file) {
    auto* level = new GameLevel(file, false, -1);
    g_game.AddState(level, -1);
    g_game.Run();
    g_game.Run();
    // Construction and the first two frames are timed, the ending is not. Timing is resumed before
    // returning so the caller's loop goes on measuring.
    state.PauseTiming();
    level->finished = true;
    g_game.Run();
    state.ResumeTiming();
}

Fonts::Fonts() : wasOn(TTF_WasInit() != 0) {
    if (!wasOn) TTF_Init();
}

Fonts::~Fonts() {
    if (wasOn) return;
    // Comes before TTF_Quit, because SDL_ttf fonts cannot be closed once the library is shut down.
    Text::Clear();
    TTF_Quit();
}

StandIn::StandIn(const char* className, levelcatalog::PoolMaker pool, levelcatalog::SpawnMaker spawn,
                 void (*provider)())
    : builtProvider(provider) {
    levelcatalog::Provide(className, pool, spawn);
}

// Called without a null check, so the constructor must be given a real provider.
StandIn::~StandIn() { builtProvider(); }

GameArt::GameArt() {
    ResourceManager* resources = ResourceManager::GetInstance();
    // Leaves `mounted` false, so an archive mounted by someone else, such as GameScripts, is not
    // erased at the end.
    if (resources->IsLoaded("tolvanu")) return;
    mounted = resources->Load(std::string(TOLVANU_GAME_DIR) + "/data.krat", "tolvanu");
}

GameArt::~GameArt() {
    if (mounted) ResourceManager::GetInstance()->Erase("tolvanu");
}

Quiet::Quiet() : saved(dup(1)) {
    // Text buffered so far is flushed to the real output before descriptor 1 is redirected.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
}

Quiet::~Quiet() {
    // Flushed while descriptor 1 still points to /dev/null; otherwise the muted text would appear
    // in the report.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

// The file is named by `name` alone, so a second call with the same name overwrites the first
// sheet, whatever its size or seed.
std::string ArtFile(const char* name, int w, int h, unsigned seed) {
    const unsigned char shades[5][4] = {
        {255, 255, 255, 255}, {27, 45, 9, 255}, {64, 106, 21, 255}, {121, 202, 40, 255}, {202, 237, 167, 255}};
    std::vector<unsigned char> pixels;
    std::srand(seed);
    for (int i = 0; i < w * h; ++i) {
        // The index runs on across rows. Pixels 12 to 14 give 4 plus 0 or 1, so shade 4 or,
        // wrapped by the modulo, shade 0.
        const int s = (i / 3 + std::rand() % 2) % 5;  // short runs, as pixel art has
        pixels.insert(pixels.end(), shades[s], shades[s] + 4);
    }
    const std::string path = std::string("/tmp/tolvanu-bench-") + name + ".png";
    stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
    return path;
}

std::string WriteFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    // No separator is added, so `folder` must end in a slash: "x/" and "a.lua" give "x/a.lua".
    const std::string path = folder + name;
    std::filesystem::create_directories(folder);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// The keys are ArtFile's shades packed with alpha in the top byte and red in the lowest: {27, 45,
// 9, 255} is 0xFF092D1B. A shade changed there has to be changed here too.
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
