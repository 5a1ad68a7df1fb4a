// Fifty walking monsters and thirty shots over 2,000 blocks: the pools' update beside the
// same walks over the same groups done bare, and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"

namespace {

constexpr int kMonsters = 50;
constexpr int kShots = 30;
// Ten floors of 200 blocks each, 64 pixels apart.
constexpr int kFloors = 10;
constexpr int kBlocksPerFloor = 200;
constexpr float kFloorGap = 64;

// Walks in its facing and turns when blocked, as the ordinary enemies do.
class Walker : public Monster {
public:
    Walker() { OBJ_REGISTER(Walker); }
    Walker(float x, float y) : Monster(x, y, 0, Normal) { OBJ_REGISTER(Walker); }
    void MyBehavior(float, float& vx, float&) override { vx = facing == 1 ? -3.0f : 3.0f; }
    void OnChangeDir(GenericRect<float>) override {
        facing = facing == 1 ? 0 : 1;
        turnTimer = turnTime;
    }
};

class Shot : public Projectile {
public:
    Shot() { OBJ_REGISTER(Shot); }
    Shot(int x, int y, float vx) : Projectile(x, y) {
        OBJ_REGISTER(Shot);
        direction = {vx, 0};
        screenBound = false;
        range = 1e9f;
    }
    void Update(float dt) override {
        box.x += direction.x * dt;
        // Back and forth over the level, so that the shots live for the whole run.
        if (box.x < 0 || box.x > kBlocksPerFloor * 16) direction.x = -direction.x;
    }
};

class Body : public GenericPlayer {
public:
    Body() { OBJ_REGISTER(Body); }
};

using benchkit::BenchState;

// A state on top of the stack with the blocks, the monsters and the shots in its pools.
class Field {
public:
    Field() : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        const int blocks = pools.Register<CollisionBlock>(kFloors * kBlocksPerFloor);
        const int walkers = pools.Register<Walker>(kMonsters);
        pools.Register<Shot>(kShots);
        for (int f = 0; f < kFloors; ++f)
            for (int i = 0; i < kBlocksPerFloor; ++i)
                pools.AddInstance(CollisionBlock(16 * i, static_cast<int>(kFloorGap * static_cast<float>(f + 1))));
        // Five monsters a floor, spread along it; those that walk off an end fall to the next.
        for (int m = 0; m < kMonsters; ++m) {
            const float floorTop = kFloorGap * static_cast<float>(m / 5 + 1);
            pools.AddInstance(Walker(static_cast<float>(100 + 600 * (m % 5)), floorTop - 8));
        }
        for (int s = 0; s < kShots; ++s)
            pools.AddInstance(Shot(20 * s, 30 + 60 * (s % kFloors), s % 2 == 0 ? 6.0f : -6.0f));
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        GameLevel::CreaturePool = pools.CreatePoolGroup({static_cast<int16_t>(walkers)});
        body.box = {-500, -500, 8, 16};
        GameLevel::PlayerInstance = &body;
        // Everything is on screen.
        Camera::UpdateArea = GenericRect<int>{-100, -100, 100000, 100000};
    }
    ~Field() {
        state->finished = true;
        g_game.Run();
    }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }

    // What this scene sets of the level's statics and the camera comes back after it.
    benchkit::KeptLevel kept;
    BenchState* state;
    Body body;
};

void BM_PoolUpdateMonstersAndShots(benchmark::State& state) {
    benchkit::Headless headless;
    Field field;
    PoolManager& pools = field.Pools();
    for (int i = 0; i < 50; ++i) pools.Update(1.0f);
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            pools.Update(1.0f);
        }
        ++frames;
    }
    benchkit::CountAllocationsPerFrame(state, frames);
}
BENCHMARK(BM_PoolUpdateMonstersAndShots)->Unit(benchmark::kMicrosecond);

// The floor under that figure: each monster's seven walks of a frame (two ledge probes,
// the step-wise resolution, the stopping test and the snap over the blocks; the two
// resolutions over the creatures) as plain overlap loops over flat boxes, and the shots moved.
void BM_BareGroupWalks(benchmark::State& state) {
    std::vector<GenericRect<float>> blocks;
    for (int f = 0; f < kFloors; ++f)
        for (int i = 0; i < kBlocksPerFloor; ++i)
            blocks.push_back({static_cast<float>(16 * i), kFloorGap * static_cast<float>(f + 1), 16, 16});
    std::vector<GenericRect<float>> monsters;
    for (int m = 0; m < kMonsters; ++m)
        monsters.push_back(
            {static_cast<float>(100 + 600 * (m % 5)), kFloorGap * static_cast<float>(m / 5 + 1) - 24, 12, 24});
    std::vector<float> shots(kShots, 0);
    auto walk = [](const std::vector<GenericRect<float>>& list, const GenericRect<float>& probe) {
        int hits = 0;
        for (const GenericRect<float>& other : list) hits += Collision::Overlaps(probe, other) ? 1 : 0;
        return hits;
    };
    for (auto _ : state) {
        int hits = 0;
        for (GenericRect<float>& m : monsters) {
            const GenericRect<float> near{m.x - 34, m.y + 32, 22, 32};
            const GenericRect<float> far{m.x - 49, m.y + 32, 22, 32};
            const GenericRect<float> moved{m.x - 3, m.y + 18, m.w, m.h};
            hits += walk(blocks, near) + walk(blocks, far) + walk(blocks, moved) + walk(blocks, moved) +
                    walk(blocks, m) + walk(monsters, moved) + walk(monsters, moved);
            m.x += hits % 2 == 0 ? 0.0f : 0.5f;
        }
        for (float& x : shots) x += 6;
        benchmark::DoNotOptimize(hits);
        benchmark::DoNotOptimize(shots.data());
    }
}
BENCHMARK(BM_BareGroupWalks)->Unit(benchmark::kMicrosecond);

}  // namespace
