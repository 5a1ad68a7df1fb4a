#pragma once

#include <SDL.h>

#include <string>

#include "core/app/genericstate.h"
#include "graphics/colorreplacer.h"

// What the benchmarks share: one headless renderer, a muted log, art files.
namespace benchkit {

// One hidden window with SDL's software renderer for every benchmark of the run,
// wired into the engine as the application's renderer.
SDL_Renderer* Headless();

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
// The allocations counted since the reset, per measured frame.
double AllocationsPerFrame(long long frames);

// Writes the bytes into folder/name (folders made as needed); returns the path.
std::string WriteFile(const std::string& folder, const std::string& name, const std::string& bytes);

// A palette that changes all five colours of the art.
ColorReplacer LevelPalette();

}  // namespace benchkit
