// The level's step with the moving terrain and without it: a level of 400 x 40 cells with
// 3,000 blocks, 50 walking monsters and 30 shots, and beside them 20 moving platforms and
// 10 pistons, all updated everywhere. Mean and 99th percentile of the pools' update (the
// whole of the level's update but the camera and the HUD) and the heap allocations per
// frame; and the collision scan a mover runs against 100 to 5,000 blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/pistonblock.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"

namespace {

constexpr int kColumns = 400;
// Seven floors across the level (2,800 blocks), every fifth row, and 200 blocks of
// pillars standing on them, 20 a floor-pair apart, for the platforms to turn at.
constexpr int kFloors = 7;
constexpr int kPillars = 20;
constexpr int kPillarHeight = 10;
constexpr int kMonsters = 50;
constexpr int kShots = 30;
constexpr int kPlatforms = 20;
constexpr int kPistons = 10;

float FloorTop(int f) { return 16.0f * static_cast<float>(5 * (f + 1)); }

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
        if (box.x < 0 || box.x > kColumns * 16) direction.x = -direction.x;
    }
};

class Body : public GenericPlayer {
public:
    Body() { OBJ_REGISTER(Body); }
};

using benchkit::BenchState;

class Level {
public:
    explicit Level(bool terrain) : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        const int blocks = pools.Register<CollisionBlock>(kFloors * kColumns + kPillars * kPillarHeight);
        const int platforms = pools.Register<MovingBlock>(kPlatforms);
        const int pistons = pools.Register<PistonBlock>(kPistons);
        const int walkers = pools.Register<Walker>(kMonsters);
        pools.Register<Shot>(kShots);
        for (int f = 0; f < kFloors; ++f)
            for (int i = 0; i < kColumns; ++i) pools.AddInstance(CollisionBlock(16 * i, static_cast<int>(FloorTop(f))));
        // Pillars from the top floor up, at every 20th column.
        for (int p = 0; p < kPillars; ++p)
            for (int k = 1; k <= kPillarHeight; ++k)
                pools.AddInstance(CollisionBlock(16 * 20 * p, static_cast<int>(FloorTop(kFloors - 1)) - 16 * k));
        for (int m = 0; m < kMonsters; ++m)
            pools.AddInstance(Walker(static_cast<float>(100 + 900 * (m % 7)), FloorTop(m % kFloors) - 8));
        for (int s = 0; s < kShots; ++s)
            pools.AddInstance(Shot(200 * s, 30 + 80 * (s % kFloors), s % 2 == 0 ? 6.0f : -6.0f));
        if (terrain) {
            // Between the pillars over the top floor, back and forth.
            for (int p = 0; p < kPlatforms; ++p)
                pools.AddInstance(MovingBlock(16 * (20 * p + 3), static_cast<int>(FloorTop(kFloors - 1)) - 48,
                                              GenericPoint<float>{p % 2 == 0 ? 4.0f : -4.0f, 0}, ""));
            // Hanging under the floors, stamping on the floor below.
            for (int p = 0; p < kPistons; ++p)
                pools.AddInstance(PistonBlock(16 * (37 * p + 11), static_cast<int>(FloorTop(p % (kFloors - 1))) + 16,
                                              p * 10, 100, ""));
        }
        GameLevel::CollisionPool = pools.CreatePoolGroup(
            {static_cast<int16_t>(blocks), static_cast<int16_t>(platforms), static_cast<int16_t>(pistons)});
        GameLevel::CreaturePool = pools.CreatePoolGroup({static_cast<int16_t>(walkers)});
        body.box = {-500, -500, 8, 16};
        GameLevel::PlayerInstance = &body;
        Camera::UpdateArea = GenericRect<int>{-100, -100, 100000, 100000};
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
    }
    ~Level() {
        state->finished = true;
        g_game.Run();
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }

    benchkit::KeptLevel kept;
    BenchState* state;
    Body body;
};

void BM_LevelStep(benchmark::State& state) {
    benchkit::Headless headless;
    Level level(state.range(0) != 0);
    PoolManager& pools = level.Pools();
    for (int i = 0; i < 100; ++i) pools.Update(1.0f);
    benchkit::ResetAllocations();
    std::vector<double> times;
    times.reserve(1 << 16);
    long long frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            benchkit::Counting counting;
            pools.Update(1.0f);
        }
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        if (times.size() < times.capacity()) times.push_back(spent.count());
        ++frames;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["p99_us"] = times[times.size() * 99 / 100];
    benchkit::CountAllocationsPerFrame(state, frames);
}
BENCHMARK(BM_LevelStep)->ArgName("terrain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A mover's collision step against N blocks in a row, as the dog's step of 0.1 searches
// it: falling onto them, and walking along their top.
void BM_AdjustIndependent(benchmark::State& state) {
    benchkit::Headless headless;
    BenchState* bench = new BenchState();
    g_game.AddState(bench, -1);
    g_game.Run();
    {
        benchkit::KeptLevel kept;
        PoolManager& pools = *bench->GetStatePoolManager();
        const int count = static_cast<int>(state.range(0));
        const int blocks = pools.Register<CollisionBlock>(count);
        for (int i = 0; i < count; ++i) pools.AddInstance(CollisionBlock(16 * i, 160));
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        Body mover;
        const bool walking = state.range(1) != 0;
        for (auto _ : state) {
            mover.box = walking ? GenericRect<float>{100, 143.95f, 8, 16} : GenericRect<float>{100, 140, 8, 16};
            float dx = walking ? 8.0f : 0.0f;
            float dy = 15;
            Collision::AdjustCollisionIndependent(dx, dy, 1.0f, &mover, pools, GameLevel::CollisionPool, 0.1f, true);
            benchmark::DoNotOptimize(dx);
            benchmark::DoNotOptimize(dy);
        }
    }
    bench->finished = true;
    g_game.Run();
}
BENCHMARK(BM_AdjustIndependent)
    ->ArgNames({"blocks", "walking"})
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
