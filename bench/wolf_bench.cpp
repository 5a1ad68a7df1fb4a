// The wolf's volley frame: four blades spawned while twenty fly over 2,000 blocks, beside
// the same frame without the spawns, and the heap allocations per frame of each.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/bosses/chakramwolf.h"
#include "game/bosses/wolfang.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/poolmanager.h"

namespace {

constexpr int kBlocks = 2000;
constexpr int kFlying = 20;
constexpr int kVolley = 4;
// The level keeps 22; here the volley must find room beside the twenty in flight.
constexpr int kBladeSlots = kFlying + kVolley;

class Body : public GenericPlayer {
public:
    Body() { OBJ_REGISTER(Body); }
    bool IsDead() override { return false; }
};

using benchkit::BenchState;

// A state on top of the stack with the blocks, a wolf and its blades in its pools; the
// blades circle in place, so that they fly for ever.
class Arena {
public:
    Arena() : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        const int wolves = pools.Register<Wolfang>(1);
        pools.Register<Chakramwolf>(kBladeSlots);
        const int blocks = pools.Register<CollisionBlock>(kBlocks);
        for (int i = 0; i < kBlocks; ++i) pools.AddInstance(CollisionBlock(16 * (i % 200), 320 + 16 * (i / 200)));
        wolf = static_cast<Wolfang*>(pools.AddInstance(Wolfang(100, 100)));
        for (int i = 0; i < kFlying; ++i) Launch(static_cast<float>(i) * 0.3f);
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        GameLevel::CreaturePool = pools.CreatePoolGroup({static_cast<int16_t>(wolves)});
        body.box = {-500, -500, 8, 16};
        GameLevel::PlayerInstance = &body;
        Camera::pos = GenericRect<int>{0, 0, 4000, 4000};
        Camera::UpdateArea = GenericRect<int>{-100, -100, 100000, 100000};
    }
    ~Arena() {
        state->finished = true;
        g_game.Run();
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }
    Chakramwolf* Launch(float angle) {
        return static_cast<Chakramwolf*>(Pools().AddInstance(Chakramwolf(200, 200, wolf, angle, 1)));
    }
    // The volley's four as the wolf throws them, and gone again before the next frame.
    void Volley(std::vector<Chakramwolf*>& thrown) {
        thrown.clear();
        for (int i = 0; i < kVolley; ++i) thrown.push_back(Launch(1.5708f * static_cast<float>(i)));
    }
    // Back to where they started, so that no blade leaves the view.
    void Recentre() {
        for (GameObject* object : Pools().ScanList(-1)) {
            if (object == nullptr || object->IsDead() || object->typeId != Types::Get<Chakramwolf>()) continue;
            auto* blade = static_cast<Chakramwolf*>(object);
            blade->box.x = 200;
            blade->box.y = 200;
            blade->speed = 5;
        }
    }

    // What this scene sets of the level's statics and the camera comes back after it.
    benchkit::KeptLevel kept;
    BenchState* state;
    Wolfang* wolf = nullptr;
    Body body;
};

void Report(benchmark::State& state, long long frames) {
    benchkit::CountAllocationsPerFrame(state, frames);
}

void BM_WolfVolleyFrame(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    Arena arena;
    PoolManager& pools = arena.Pools();
    std::vector<Chakramwolf*> thrown;
    thrown.reserve(kVolley);
    for (int i = 0; i < 50; ++i) {
        arena.Volley(thrown);
        pools.Update(0.1f);
        for (Chakramwolf* blade : thrown) blade->Kill();
        arena.Recentre();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            arena.Volley(thrown);
            pools.Update(0.1f);
        }
        state.PauseTiming();
        for (Chakramwolf* blade : thrown) blade->Kill();
        arena.Recentre();
        state.ResumeTiming();
        ++frames;
    }
    Report(state, frames);
}
BENCHMARK(BM_WolfVolleyFrame)->Unit(benchmark::kMicrosecond);

void BM_WolfFrameWithoutVolley(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    Arena arena;
    PoolManager& pools = arena.Pools();
    for (int i = 0; i < 50; ++i) {
        pools.Update(0.1f);
        arena.Recentre();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            pools.Update(0.1f);
        }
        state.PauseTiming();
        arena.Recentre();
        state.ResumeTiming();
        ++frames;
    }
    Report(state, frames);
}
BENCHMARK(BM_WolfFrameWithoutVolley)->Unit(benchmark::kMicrosecond);

}  // namespace
