// The jet-pack boss's densest frame: a bomb dropped while nine more fall or burn as fire
// columns and the laser is live, over 2,000 blocks, beside the same frame without the
// boss's spawn, and the heap allocations per frame of each.
#include <benchmark/benchmark.h>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/bosses/blastbear.h"
#include "game/bosses/blastbomb.h"
#include "game/bosses/lazor.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/poolmanager.h"

namespace {

constexpr int kBlocks = 2000;
constexpr int kFalling = 6;
constexpr int kBurning = 3;
constexpr float kFloorY = 320;

// A body that takes every hit and stays.
class Body : public GenericPlayer {
public:
    Body() { OBJ_REGISTER(Body); }
    bool IsDead() override { return false; }
    void NotifyDamage(GameObject*, int amount) override { taken += amount; }
    int taken = 0;
};

using benchkit::BenchState;

// A state on top of the stack with the floor of blocks, the boss hovering, its bombs
// and a beam in their pools, and the body standing in the columns and the beam.
class Arena {
public:
    Arena() : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        const int bosses = pools.Register<BlastRara>(1);
        pools.Register<BlastBomb>(10);
        pools.Register<Lazor>(2);
        const int blocks = pools.Register<CollisionBlock>(kBlocks);
        for (int i = 0; i < kBlocks; ++i)
            pools.AddInstance(CollisionBlock(16 * (i % 200), static_cast<int>(kFloorY) + 16 * (i / 200)));
        boss = static_cast<BlastRara*>(pools.AddInstance(BlastRara(400, 200)));
        for (int i = 0; i < kFalling + kBurning; ++i)
            bombs[i] = static_cast<BlastBomb*>(pools.AddInstance(BlastBomb(300 + 16 * i, 100, boss, 15.0f)));
        beam = static_cast<Lazor*>(pools.AddInstance(Lazor(200, 300, boss, 0, 10.0f)));
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        GameLevel::CreaturePool = pools.CreatePoolGroup({static_cast<int16_t>(bosses)});
        body.box = {300 + 16 * kFalling, kFloorY - 16, 8, 16};
        GameLevel::PlayerInstance = &body;
        Camera::pos = GenericRect<int>{0, 0, 4000, 4000};
        Camera::UpdateArea = GenericRect<int>{-100, -100, 100000, 100000};
        Rewind();
    }
    ~Arena() {
        state->finished = true;
        g_game.Run();
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }
    // The scene as it was: the bombs high up or burning, the beam burning, the boss in
    // its hover, so that every frame is the same one.
    void Rewind() {
        for (int i = 0; i < kFalling + kBurning; ++i) {
            BlastBomb& bomb = *bombs[i];
            bomb.dead = false;
            bomb.box.y = i < kFalling ? 100 : kFloorY - 16;
            bomb.phase = i < kFalling ? BlastBomb::BombFalling : BlastBomb::BombBlast;
            bomb.landed = i >= kFalling;
            bomb.frame = 4;
            bomb.frameTimer = 0.5f;
            bomb.blastRect = {bomb.box.x, bomb.box.y - 47, 16, 64};
        }
        beam->dead = false;
        beam->frame = 5;
        beam->frameTimer = 0.5f;
        boss->actionState = BlastRara::Hover;
        boss->stateTimer = 100;
    }
    // The boss's drop of this frame.
    BlastBomb* Drop() {
        return static_cast<BlastBomb*>(
            Pools().AddInstance(BlastBomb(380, 200, boss, 15.0f, &boss->bombSheet, &boss->columnSheet)));
    }

    benchkit::KeptLevel kept;
    BenchState* state;
    BlastRara* boss = nullptr;
    BlastBomb* bombs[kFalling + kBurning] = {};
    Lazor* beam = nullptr;
    Body body;
};

void Report(benchmark::State& state, long long frames) {
    benchkit::CountAllocationsPerFrame(state, frames);
}

void BM_BlastDensestFrame(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    Arena arena;
    PoolManager& pools = arena.Pools();
    for (int i = 0; i < 50; ++i) {
        BlastBomb* dropped = arena.Drop();
        pools.Update(0.1f);
        if (dropped != nullptr) dropped->Kill();
        arena.Rewind();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        BlastBomb* dropped = nullptr;
        {
            benchkit::Counting counting;
            dropped = arena.Drop();
            pools.Update(0.1f);
        }
        state.PauseTiming();
        if (dropped != nullptr) dropped->Kill();
        arena.Rewind();
        state.ResumeTiming();
        ++frames;
    }
    Report(state, frames);
}
BENCHMARK(BM_BlastDensestFrame)->Unit(benchmark::kMicrosecond);

void BM_BlastFrameWithoutSpawns(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    Arena arena;
    PoolManager& pools = arena.Pools();
    for (int i = 0; i < 50; ++i) {
        pools.Update(0.1f);
        arena.Rewind();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            pools.Update(0.1f);
        }
        state.PauseTiming();
        arena.Rewind();
        state.ResumeTiming();
        ++frames;
    }
    Report(state, frames);
}
BENCHMARK(BM_BlastFrameWithoutSpawns)->Unit(benchmark::kMicrosecond);

}  // namespace
