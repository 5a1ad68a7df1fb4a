#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/app/genericstate.h"
#include "core/geometry.h"
#include "game/level/levelcatalog.h"
#include "graphics/colorreplacer.h"

class GameLevel;

class Game;

// What the benchmarks share: a headless renderer, a muted log, art files. Each bench
// leaves the process as it found it (bench/benchmain.cpp checks that after every one):
// what it sets up here it gets back at the end of its scope.
namespace benchkit {

// An environment variable set for a scope, then put back as it was, or unset again.
class ScopedEnvironment {
public:
    // Without `replace`, a value the caller already set is kept: the caller's choice.
    ScopedEnvironment(const char* name, const char* value, bool replace = false);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name;
    bool had = false;
    std::string previous;
};

// The screen manager's window, renderer and mapping put back at the end of the scope;
// a screen texture made meanwhile must be gone by then (its renderer with it).
class KeptScreen {
public:
    KeptScreen();
    ~KeptScreen();
    KeptScreen(const KeptScreen&) = delete;
    KeptScreen& operator=(const KeptScreen&) = delete;

private:
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    GenericPoint<float> scale;
    GenericPoint<int> renderOffset;
    GenericPoint<int> screenSize;
    GenericPoint<int> windowSize;
    bool stretchWholeScales = true;
};

// A hidden window with SDL's software renderer for one bench, on the dummy video driver
// unless SDL_VIDEODRIVER names another, wired into the engine as the application's
// renderer (Game::instance is the global game meanwhile). Its end frees the screen
// texture, destroys the window and gives SDL, the engine's pointers, the screen mapping
// and the environment back as they were. Textures of this renderer must go before it.
class Headless {
public:
    Headless();
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;

private:
    ScopedEnvironment driver;
    KeptScreen screen;
    bool videoWasOn = false;
    Game* instance = nullptr;
    SDL_Renderer* gameRenderer = nullptr;
    SDL_Window* gameWindow = nullptr;
};

// The screen mapping at a whole scale for a scope: the logical 160 x 144 at `scale` on
// the path chosen (stretched through the screen texture, or drawn straight onto the
// window), the window sized to match; the previous mapping comes back at its end.
class ScreenScale {
public:
    ScreenScale(Headless& headless, int scale, bool stretched);
    ~ScreenScale();
    ScreenScale(const ScreenScale&) = delete;
    ScreenScale& operator=(const ScreenScale&) = delete;

private:
    Headless& headless;
    int width = 0;
    int height = 0;
};

// A variable of the engine's (a camera rectangle, a static pointer) put back at the end
// of the scope as it was at its start.
template <class T>
class Kept {
public:
    explicit Kept(T& variable) : variable(variable), saved(variable) {}
    ~Kept() { variable = saved; }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    T& variable;
    T saved;
};

// The statics a level or a bench's scene sets, put back at the end of the scope: the
// collision and creature groups, the player, the level, its last palette, the boss, and
// the camera with what it follows.
class KeptLevel {
public:
    KeptLevel();
    ~KeptLevel();
    KeptLevel(const KeptLevel&) = delete;
    KeptLevel& operator=(const KeptLevel&) = delete;

private:
    struct Saved;
    Saved* saved;
};

// The game folder entered, its archives mounted and the script side started with the
// game's tables, as the game starts; all of it undone at the end of the scope.
class GameScripts {
public:
    GameScripts();
    ~GameScripts();
    GameScripts(const GameScripts&) = delete;
    GameScripts& operator=(const GameScripts&) = delete;

    KeptLevel kept;

private:
    std::filesystem::path previous;
    int startFlags;
};

// A shipped level begun as the game begins it, its intro over; it ends with the scope.
class ShippedLevel {
public:
    explicit ShippedLevel(const char* file);
    ~ShippedLevel();
    ShippedLevel(const ShippedLevel&) = delete;
    ShippedLevel& operator=(const ShippedLevel&) = delete;

    GameScripts scripts;
    GameLevel* level = nullptr;
};

// One round of a level-load bench: the level built and begun as the game begins it
// (two frames), then ended with the timing paused.
void LoadLevelOnce(benchmark::State& state, const std::string& file);

// SDL_ttf on for a scope, when it was off: the fonts opened meanwhile close with it.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

private:
    bool wasOn = false;
};

// A bench's own class in the level catalog's place of a built one while it lives; the
// built class's provider (levelcatalog::ProvidePlayer ...) puts it back at its end.
class StandIn {
public:
    StandIn(const char* className, levelcatalog::PoolMaker pool, levelcatalog::SpawnMaker spawn, void (*builtProvider)());
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    void (*builtProvider)();
};

// The game's own art for a scope: the built game folder's archive mounted under its
// alias, so the sheets a scene's classes name load as they do in the game (without it
// every spawn would measure a failed load). Unmounted at the end unless it was mounted.
class GameArt {
public:
    GameArt();
    ~GameArt();
    GameArt(const GameArt&) = delete;
    GameArt& operator=(const GameArt&) = delete;

private:
    bool mounted = false;
};

// A state that does nothing of its own: a place on the stack whose pools a bench fills.
class BenchState : public State {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

// The engine logs lines while it loads; this keeps them off the benchmark's report.
class Quiet {
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int saved;
};

// A sheet of random base shades on white, written as a PNG file; returns its path.
std::string ArtFile(const char* name, int w, int h, unsigned seed = 7);

// Heap allocations are counted while a Counting is alive (one at a time).
class Counting {
public:
    Counting();
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
};
long long Allocations();
void ResetAllocations();
// Sets the bench's "allocs_per_frame" to the allocations counted since the reset, per
// measured frame. Its frames must not allocate: more than `allowed` stops the bench with
// an error, and the run then exits 1.
void CountAllocationsPerFrame(benchmark::State& state, long long frames, long long allowed = 0);

// Writes the bytes into folder/name (folders made as needed); returns the path.
std::string WriteFile(const std::string& folder, const std::string& name, const std::string& bytes);

// A palette that changes all five colours of the art.
ColorReplacer LevelPalette();

}  // namespace benchkit
