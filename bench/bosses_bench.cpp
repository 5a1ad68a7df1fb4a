// The mole's, the deer's and the flamingo's densest frames beside the same frames without
// their spawns, and the heap allocations per frame of each: the mole dashing with blades
// in flight and one more thrown; the deer's ring of sixteen bolts and a slam's two waves
// over a floor; the flamingo's ring of six fireballs, a fan of five and a column of five
// whirlwinds.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/bosses/durrbullet.h"
#include "game/bosses/durrwave.h"
#include "game/bosses/flamingflamingo.h"
#include "game/bosses/flamingoballs.h"
#include "game/bosses/flamingohuricane.h"
#include "game/bosses/moleninja.h"
#include "game/bosses/thunderdurr.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/poolmanager.h"

namespace {

constexpr int kBlocks = 2000;
constexpr int kFloorY = 320;

class Body : public GenericPlayer {
public:
    Body() { OBJ_REGISTER(Body); }
    bool IsDead() override { return false; }
};

using benchkit::BenchState;

// A state on top of the stack with a floor of blocks and one boss of the kind with its
// shots' pools; the view holds everything.
template <class BossClass>
class Arena {
public:
    Arena() : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        const int bosses = pools.Register<BossClass>(1);
        pools.Register<Shuriken>(24);
        pools.Register<DurrBullet>(40);
        pools.Register<DurrWave>(8);
        const int blocks = pools.Register<CollisionBlock>(kBlocks);
        for (int i = 0; i < kBlocks; ++i) pools.AddInstance(CollisionBlock(16 * (i % 200), kFloorY + 16 * (i / 200)));
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        GameLevel::CreaturePool = pools.CreatePoolGroup({static_cast<int16_t>(bosses)});
        body.box = {-500, -500, 8, 16};
        GameLevel::PlayerInstance = &body;
        Camera::pos = GenericRect<int>{0, 0, 4000, 4000};
        Camera::UpdateArea = GenericRect<int>{-100, -100, 100000, 100000};
    }
    ~Arena() {
        Boss::instance = nullptr;
        state->finished = true;
        g_game.Run();
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }

    benchkit::KeptLevel kept;
    BenchState* state;
    Body body;
};

// The mole in its dash across the floor, back at the start of each frame, with ten blades
// flying out and back above it.
struct MoleScene {
    MoleScene() {
        mole = static_cast<MoleNinja*>(arena.Pools().AddInstance(MoleNinja(1600, kFloorY - 32)));
        Boss::instance = mole;
        for (int i = 0; i < 10; ++i) blades.push_back(Throw(static_cast<float>(200 + 60 * i)));
        Reset();
    }
    Shuriken* Throw(float x) {
        return static_cast<Shuriken*>(
            arena.Pools().AddInstance(Shuriken(x, 200, {-14, 0}, mole, static_cast<int>(x) - 128, false)));
    }
    void Reset() {
        mole->actionState = MoleNinja::SpinDash;
        mole->stateTimer = 6;
        mole->box.x = 1600;
        mole->box.y = kFloorY - 17;
        mole->heading = 1;
        mole->fxVisible = true;
        for (size_t i = 0; i < blades.size(); ++i) {
            blades[i]->box.x = static_cast<float>(200 + 60 * i);
            blades[i]->turned = false;
            blades[i]->turnBackX = static_cast<int>(blades[i]->box.x) - 128;
        }
    }
    void Spawn(std::vector<GameObject*>& spawned) { spawned.push_back(Throw(1500)); }

    Arena<MoleNinja> arena;
    MoleNinja* mole = nullptr;
    std::vector<Shuriken*> blades;
};

// The deer's ring: sixteen bolts and a slam's two waves, the bolts from the middle of the
// view and the waves on the floor, gone again before the next frame.
struct DeerScene {
    DeerScene() {
        deer = static_cast<ThunderDurr*>(arena.Pools().AddInstance(ThunderDurr(1600, kFloorY - 76)));
        Boss::instance = deer;
        deer->status = Boss::StatusFight;
        deer->actionState = ThunderDurr::Attacking;
        deer->attackKind = ThunderDurr::Sweep;
        deer->anim.row = 0;
        deer->stateTimer = 1e9f;
    }
    void Reset() {}
    void Spawn(std::vector<GameObject*>& spawned) {
        PoolManager& pools = arena.Pools();
        for (int i = 0; i < 16; ++i) spawned.push_back(pools.AddInstance(DurrBullet(800, 200, 22.0f * i, deer)));
        spawned.push_back(pools.AddInstance(DurrWave(806, kFloorY, 0, deer)));
        spawned.push_back(pools.AddInstance(DurrWave(794, kFloorY, 1, deer)));
    }

    Arena<ThunderDurr> arena;
    ThunderDurr* deer = nullptr;
};

// The flamingo's ring, fan and whirlwind column, each made as its attack makes it, around
// the bird waiting at its cell; gone again before the next frame.
struct FlamingoScene {
    FlamingoScene() {
        PoolManager& pools = arena.Pools();
        pools.Register<FlamingoBall>(24);
        pools.Register<FlamingoHuricane>(8);
        bird = static_cast<FlamingFlamingo*>(pools.AddInstance(FlamingFlamingo(1600, kFloorY - 32)));
        Boss::instance = bird;
    }
    void Reset() {}
    void Spawn(std::vector<GameObject*>& spawned) {
        PoolManager& pools = arena.Pools();
        for (int n : {-1, -60, -120, -180, -240, -300})
            spawned.push_back(pools.AddInstance(FlamingoBall(1589, 260, n, bird, true)));
        for (int n = 0; n < 5; ++n)
            spawned.push_back(pools.AddInstance(FlamingoBall(1590 + 6 * n, 250, n, bird, true)));
        for (int dy : {-32, 32, -64, 64, 0})
            spawned.push_back(pools.AddInstance(FlamingoHuricane(1600, kFloorY - 32 + dy, bird, dy > 0)));
    }

    Arena<FlamingFlamingo> arena;
    FlamingFlamingo* bird = nullptr;
};

template <class Scene>
void Frames(benchmark::State& state, bool spawns) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    benchkit::GameArt art;
    Scene scene;
    PoolManager& pools = scene.arena.Pools();
    std::vector<GameObject*> spawned;
    spawned.reserve(32);
    auto frame = [&] {
        if (spawns) scene.Spawn(spawned);
        pools.Update(0.1f);
    };
    auto tidy = [&] {
        for (GameObject* object : spawned)
            if (object != nullptr) static_cast<Projectile*>(object)->dead = true;
        spawned.clear();
        scene.Reset();
    };
    for (int i = 0; i < 50; ++i) {
        frame();
        tidy();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            frame();
        }
        state.PauseTiming();
        tidy();
        state.ResumeTiming();
        ++frames;
    }
    benchkit::CountAllocationsPerFrame(state, frames);
}

void BM_MoleSpinFrame(benchmark::State& state) { Frames<MoleScene>(state, true); }
void BM_MoleSpinFrameWithoutThrow(benchmark::State& state) { Frames<MoleScene>(state, false); }
void BM_DeerRingFrame(benchmark::State& state) { Frames<DeerScene>(state, true); }
void BM_DeerFrameWithoutShots(benchmark::State& state) { Frames<DeerScene>(state, false); }
void BM_FlamingoDensestFrame(benchmark::State& state) { Frames<FlamingoScene>(state, true); }
void BM_FlamingoFrameWithoutSpawns(benchmark::State& state) { Frames<FlamingoScene>(state, false); }
BENCHMARK(BM_MoleSpinFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoleSpinFrameWithoutThrow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeerRingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeerFrameWithoutShots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlamingoDensestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlamingoFrameWithoutSpawns)->Unit(benchmark::kMicrosecond);

}  // namespace
