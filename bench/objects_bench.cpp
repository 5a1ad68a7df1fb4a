#include <benchmark/benchmark.h>

#include <utility>

#include "benchkit.h"
#include "core/camera.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"

namespace {

// A level object of its own class per N, so that each pool is a distinct class.
template <int N>
class Thing : public GameObject {
public:
    Thing() { typeId = Types::Get<Thing>(); }
    Thing(float x, float y) {
        typeId = Types::Get<Thing>();
        box = {x, y, 8, 8};
        alive = true;
    }
    void Update(float dt) override { box.x += 0.0f * dt; }
    bool IsDead() override { return !alive; }
    void Kill() override { alive = false; }
    bool alive = false;
};

template <int... N>
void RegisterThings(PoolManager& manager, int capacity, std::integer_sequence<int, N...>) {
    (manager.Register<Thing<N>>(capacity), ...);
}

template <int... N>
void FillThings(PoolManager& manager, int perPool, std::integer_sequence<int, N...>) {
    (
        [&] {
            for (int i = 0; i < perPool; ++i)
                manager.AddInstance(Thing<N>(static_cast<float>((i * 37 + N * 11) % 400),
                                             static_cast<float>((i * 53 + N * 7) % 300)));
        }(),
        ...);
}

// One frame of a busy level: 40 pools of 50 objects, 30 % of them dead, through the
// update pass and the draw selection.
void BM_FrameOfPools(benchmark::State& state) {
    const benchkit::Kept<GenericRect<int>> updateArea(Camera::UpdateArea);
    const benchkit::Kept<GenericRect<int>> effectArea(Camera::EffectArea);
    Camera::UpdateArea = {-50, -50, 500, 400};
    Camera::EffectArea = {0, 0, 260, 244};
    PoolManager manager(false, true);
    RegisterThings(manager, 50, std::make_integer_sequence<int, 40>{});
    FillThings(manager, 50, std::make_integer_sequence<int, 40>{});
    for (Holder_s& pool : manager.pools)
        for (int slot = 0; slot < 50; ++slot)
            if (slot % 10 < 3) pool.getInstance(slot)->Kill();
    DepthMap depthMap;
    for (auto _ : state) {
        manager.Update(0.5f);
        depthMap.clear();
        manager.PreRender(depthMap);
        benchmark::DoNotOptimize(depthMap.size());
    }
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_FrameOfPools)->Unit(benchmark::kMicrosecond);

// A level whose other 10 pools hold `otherSlots` live objects, with an empty pool
// of 1,000 slots registered last.
PoolManager* LoadedLevel(int otherSlots) {
    auto* manager = new PoolManager(false, true);
    RegisterThings(*manager, otherSlots / 10, std::make_integer_sequence<int, 10>{});
    FillThings(*manager, otherSlots / 10, std::make_integer_sequence<int, 10>{});
    manager->GetMaxInstances();
    manager->Register<Thing<99>>(1000);
    return manager;
}

// A map load: 1,000 objects spawned one by one into one pool. Argument: the slots
// already live in the level's other pools. A spawn must not pay for those.
void BM_MapLoadSpawns(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PoolManager* manager = LoadedLevel(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(manager->AddInstance(Thing<99>(static_cast<float>(i), 0)));
        state.PauseTiming();
        delete manager;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapLoadSpawns)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// The one rebuild that the first reader after such a load pays, for the whole level.
void BM_FirstReaderAfterLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PoolManager* manager = LoadedLevel(static_cast<int>(state.range(0)));
        for (int i = 0; i < 1000; ++i) manager->AddInstance(Thing<99>(static_cast<float>(i), 0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager->GetMaxInstances());
        state.PauseTiming();
        delete manager;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstReaderAfterLoad)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 100 movers through the per-axis search against a 300-object collision group.
// Argument: the search step in tenths.
void BM_AdjustCollisionIndependent(benchmark::State& state) {
    const float step = static_cast<float>(state.range(0)) / 10.0f;
    PoolManager manager(false, true);
    manager.Register<Thing<0>>(100);
    manager.Register<Thing<1>>(300);
    const int group = manager.CreatePoolGroup({1});
    // A floor of 300 blocks in three rows, movers standing just above it.
    for (int i = 0; i < 300; ++i) {
        Thing<1> block(static_cast<float>((i % 100) * 8), static_cast<float>(100 + (i / 100) * 8));
        block.solid = true;
        manager.AddInstance(block);
    }
    GameObject* movers[100];
    for (int i = 0; i < 100; ++i) movers[i] = manager.AddInstance(Thing<0>(static_cast<float>(i * 8), 91.9f));
    for (auto _ : state) {
        int codes = 0;
        for (GameObject* mover : movers) {
            float dx = 2;
            float dy = 3;
            codes += Collision::AdjustCollisionIndependent(dx, dy, 0.5f, mover, manager, group, step, true);
        }
        benchmark::DoNotOptimize(codes);
    }
}
BENCHMARK(BM_AdjustCollisionIndependent)->Arg(5)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
