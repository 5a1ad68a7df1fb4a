#pragma once

#include <SDL.h>

#include <atomic>
#include <string>

#include "graphics/colorreplacer.h"

// What the benchmarks share: one headless renderer, a muted log, art files.
namespace benchkit {

// One hidden window with SDL's software renderer for every benchmark of the run,
// wired into the engine as the application's renderer.
SDL_Renderer* Headless();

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

// A palette that changes all five colours of the art.
ColorReplacer LevelPalette();

// Every heap allocation of the program made while `counting` is on adds one.
extern std::atomic<long long> allocations;
extern std::atomic<bool> counting;

}  // namespace benchkit
