/*
 * Times a lighting frame and a path search, each followed by bare work of the same size to compare
 * it with. The light bench drives the shared Light instance through its phases in a fixed order;
 * its floor only uploads and stretches one small texture. The two searches share the grid, the
 * wall and the start and goal cells.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "benchkit.h"
#include "core/camera.h"
#include "graphics/light.h"
#include "graphics/smarttexture.h"
#include "objects/pathfind.h"

namespace {

using benchkit::Headless;
using benchkit::Quiet;

// A whole lighting frame on the 12 x 11 grid of the 160 x 144 view: reset, 20 opaque
// blocks, 8 lights, casting, combining, generating and drawing.
void BM_LightFrame(benchmark::State& state) {
    Headless headless;
    Quiet quiet;
    const benchkit::Kept<GenericRect<int>> camera(Camera::pos);
    Camera::pos = GenericRect<int>{0, 0, 160, 144};
    Light* light = Light::GetInstance();
    // The sizes agree with the grid: (160 + 32) / 16 is 12 columns and (144 + 32) / 16 is 11 rows.
    light->StartLights(GenericPoint<float>(160, 144), GenericPoint<float>(32, 32), 16, 4, 200);
    for (auto _ : state) {
        light->Update(0, LightReset);
        // The modulo spreads the blocks without random numbers, so each frame gets the same ones:
        // i = 5 lands at x 185 % 176 = 9, y 265 % 160 = 105.
        for (int i = 0; i < 20; ++i) light->AddBlockM((i * 37) % 176, (i * 53) % 160, 255);
        for (int i = 0; i < 8; ++i) light->AddLightM(20 + i * 17, 16 + (i * 29) % 128, 120);
        light->Update(0, LightCast);
        light->Update(0, LightCombine);
        light->Update(0, LightGenerate);
        light->Render(GenericPoint<float>(16, 16));
        // SDL queues draw calls; the flush makes it issue them inside the timed loop.
        SDL_RenderFlush(headless.renderer);
    }
    light->Shutdown();
}
BENCHMARK(BM_LightFrame)->Unit(benchmark::kMicrosecond);

// The floor under it: uploading the same 12 x 11 pixels and stretching them over the view.
void BM_BareLightUpload(benchmark::State& state) {
    Headless headless;
    SDL_Renderer* renderer = headless.renderer;
    Quiet quiet;
    SmartTexture texture(0, 0, 12, 11, true, true);
    for (int i = 0; i < 12 * 11; ++i) texture.pixels[i] = 0x0D0DB7C8u;
    const SDL_Rect where{0, 0, 192, 176};
    for (auto _ : state) {
        texture.UpdateTexture();
        SDL_RenderCopyEx(renderer, texture.texture, nullptr, &where, 0, nullptr, SDL_FLIP_NONE);
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BM_BareLightUpload)->Unit(benchmark::kMicrosecond);

constexpr int kSide = 128;
constexpr int kBlock = 16;

// A wall down the middle column with a gap at the bottom.
bool Wall(int column, int row) { return column == kSide / 2 && row < kSide - 8; }

// Eight directions across 128 x 128 blocks, round the wall.
void BM_PathFind8(benchmark::State& state) {
    Quiet quiet;
    PathFind finder(kSide * kBlock, kSide * kBlock, 8, kBlock);
    for (int c = 0; c < kSide; ++c)
        for (int r = 0; r < kSide; ++r)
            if (Wall(c, r)) finder.AddBlock(c * kBlock, r * kBlock, true);
    // Find takes pixels, so the cells are multiplied by kBlock. The wall in column 64 blocks row
    // 100, and the way round leads through rows 120 to 127.
    const GenericPoint<int> start(40 * kBlock, 100 * kBlock), goal(90 * kBlock, 100 * kBlock);
    size_t steps = 0;
    for (auto _ : state) {
        const std::deque<GenericPoint<float>> path = finder.Find(start, goal);
        steps = path.size();
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PathFind8)->Unit(benchmark::kMicrosecond);

// A plain breadth-first flood of the same grid from the goal: the floor for a search.
void BM_BreadthFirstFlood(benchmark::State& state) {
    std::vector<int> distance(kSide * kSide);
    // A cell is queued at most once, so kSide * kSide slots are enough and the tail never has to
    // wrap.
    std::vector<int> queue(kSide * kSide);
    const int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (auto _ : state) {
        std::fill(distance.begin(), distance.end(), -1);
        int head = 0, tail = 0;
        const int goal = 90 * kSide + 100;
        distance[goal] = 0;
        queue[tail++] = goal;
        while (head < tail) {
            const int at = queue[head++];
            const int c = at / kSide, r = at % kSide;
            for (const auto& step : steps) {
                const int nc = c + step[0], nr = r + step[1];
                // The range test must come before the lookup: a column of -1 would give an index
                // outside distance.
                if (nc < 0 || nr < 0 || nc >= kSide || nr >= kSide || Wall(nc, nr)) continue;
                const int next = nc * kSide + nr;
                if (distance[next] >= 0) continue;
                distance[next] = distance[at] + 1;
                queue[tail++] = next;
            }
        }
        // The start cell. It lies 24 columns left of the wall and the goal 26 right of it;
        // diagonal moves cover the 20 rows down and up on the way, so it holds 50.
        benchmark::DoNotOptimize(distance[40 * kSide + 100]);
    }
}
BENCHMARK(BM_BreadthFirstFlood)->Unit(benchmark::kMicrosecond);

}  // namespace
