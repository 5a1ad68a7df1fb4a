// The Blobbest's volley frame at its worst, churned every frame: eleven small heads, forty
// death remains and a hundred particles spawned into their pools and run once, beside the
// same objects copied into the same warm pools without the volley's logic, with the heap
// allocations per frame after warm-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/enemies/blobbest.h"
#include "game/enemies/blobbestblob.h"
#include "game/enemies/blobbesthead.h"
#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"
#include "objects/poolmanager.h"
#include "objects/spp.h"

namespace {

constexpr int kHeads = 11;
constexpr int kRemains = 40;
constexpr int kParticles = 100;
constexpr int kFloorBlocks = 400;

class Body : public GenericPlayer {
public:
    Body() { OBJ_REGISTER(Body); }
};

using benchkit::BenchState;

// A state with a floor, the Blobbest in its chamber and room in every pool.
class Chamber {
public:
    Chamber() : state(new BenchState()) {
        state->particlePool = particles.get();
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        const int blocks = pools.Register<CollisionBlock>(kFloorBlocks + 8);
        const int bosses = pools.Register<Blobbest>(1);
        const int heads = pools.Register<BlobbestHead>(16);
        const int blobs = pools.Register<BlobbestBlob>(12);
        pools.Register<HalfDead>(kRemains);
        for (int i = 0; i < kFloorBlocks; ++i) pools.AddInstance(CollisionBlock(5400 + 16 * i, 288));
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        GameLevel::CreaturePool = pools.CreatePoolGroup(
            {static_cast<int16_t>(bosses), static_cast<int16_t>(heads), static_cast<int16_t>(blobs)});
        boss = static_cast<Blobbest*>(pools.AddInstance(Blobbest(5792, 272, 13)));
        body.box = {5600, 272, 8, 16};
        GameLevel::PlayerInstance = &body;
        Camera::UpdateArea = GenericRect<int>{5400, 0, 800, 600};
        Camera::EffectArea = Camera::UpdateArea;
    }
    ~Chamber() {
        state->particlePool = nullptr;
        state->finished = true;
        g_game.Run();
    }
    Chamber(const Chamber&) = delete;
    Chamber& operator=(const Chamber&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }

    // A whole volley in one frame, as the Blobbest throws it.
    void Volley() {
        boss->started = true;
        boss->hidden = false;
        boss->state = Blobbest::StateVolley;
        boss->volleyCount = 0;
        for (int i = 0; i < kHeads; ++i) {
            boss->absorbed = 1;
            boss->frame = 2;
            float vx = 0;
            float vy = 0;
            boss->MyBehavior(0.01f, vx, vy);
        }
    }
    void Remains() {
        for (int i = 0; i < kRemains / 2; ++i) SpawnHalves({.at = {5700.0f + 4 * i, 250}, .row = 0});
    }
    void Sparks() {
        for (int i = 0; i < kParticles; ++i)
            ParticleCreator::CreateAnimatedSprite(5700 + i, 240, 0, 0, "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    }
    // Runs the frame, then frees every slot for the next one.
    void Frame() {
        Pools().Update(1.0f);
        state->particlePool->Update(1.0f);
        for (GameObject* object : Pools().ScanList(-1))
            if (object != nullptr && object != boss && !object->Is(Types::Get<CollisionBlock>())) object->Kill();
        sparks.clear();
        state->particlePool->AppendLive(sparks);
        for (GameObject* spark : sparks) spark->Kill();
    }

    benchkit::KeptLevel kept;
    // A plain state keeps no particles of its own; this bench's are lent to it.
    std::unique_ptr<SPP<Particle>> particles = std::make_unique<SPP<Particle>>(kParticles);
    BenchState* state;
    Body body;
    Blobbest* boss = nullptr;
    std::vector<GameObject*> sparks;
};

template <class Spawn>
void Churn(benchmark::State& state, Spawn spawn) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    benchkit::GameArt art;
    Chamber chamber;
    for (int i = 0; i < 20; ++i) {
        spawn(chamber);
        chamber.Frame();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            spawn(chamber);
            chamber.Frame();
        }
        ++frames;
    }
    benchkit::CountAllocationsPerFrame(state, frames);
}

void BM_BlobbestVolleyChurn(benchmark::State& state) {
    Churn(state, [](Chamber& c) {
        c.Volley();
        c.Remains();
        c.Sparks();
    });
}
BENCHMARK(BM_BlobbestVolleyChurn)->Unit(benchmark::kMicrosecond);

// The volley alone, to tell its own allocations from those of the remains and sparks.
void BM_BlobbestVolleyAlone(benchmark::State& state) {
    Churn(state, [](Chamber& c) { c.Volley(); });
}
BENCHMARK(BM_BlobbestVolleyAlone)->Unit(benchmark::kMicrosecond);

// The floor under that figure: the same heads, remains and sparks copied straight into
// the same pools.
void BM_PlainSpawnChurn(benchmark::State& state) {
    Churn(state, [](Chamber& c) {
        PoolManager& pools = c.Pools();
        for (int n = 0; n < kHeads; ++n) {
            const bool lands = n == 2 || n == 7 || n == 10;
            pools.AddInstance(BlobbestHead({5798, 262}, {n % 2 == 0 ? -5.0f : 5.0f, -12}, c.boss, true, !lands));
        }
        c.Remains();
        c.Sparks();
    });
}
BENCHMARK(BM_PlainSpawnChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
