// Thirty missiles homing on the player and ten caterpillars firing bursts over 2,000
// blocks: their pools updated as the level updates them, beside the same walks (the
// missiles' steering and block scans, the caterpillars' two scans, the shots' creature
// scans) done bare over the same lists, and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/blocks/collisionblock.h"
#include "game/bosses/boss.h"
#include "game/enemies/caterpilar.h"
#include "game/enemies/missile.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"

namespace {

constexpr int kMissiles = 30;
constexpr int kCaterpillars = 10;
constexpr int kShots = 30;
// The 2,000 blocks fill ten floors of 200, at y 96, 192 and so on to 960.
constexpr int kBlocks = 2000;
constexpr int kBlocksPerFloor = 200;
constexpr float kFloorGap = 96;

class Body : public GenericPlayer {
public:
    Body() { OBJ_REGISTER(Body); }
};

class LiveBoss : public Boss {
public:
    LiveBoss() {
        OBJ_REGISTER(LiveBoss);
        hp = 20;
    }
};

// Integer division picks the floor and the remainder the column. Block 437 lands in column 37 of
// the third floor, at x 592, y 288.
GenericRect<float> BlockAt(int i) {
    return {static_cast<float>(16 * (i % kBlocksPerFloor)), kFloorGap * static_cast<float>(i / kBlocksPerFloor + 1), 16,
            16};
}
// Missiles high above the floors, circling the player far off: they home for ever.
GenericPoint<float> MissileAt(int i) { return {static_cast<float>(100 + 100 * i), -200.0f - 10.0f * static_cast<float>(i)}; }
// Each caterpillar on a floor, kept in its burst.
GenericPoint<float> CaterpillarAt(int i) {
    // The start height is the y of a block row, and i % 10 gives each of the ten a floor of its
    // own. Caterpillar 3 starts at x 1100, y 384; the last, at x 2900, is still within the floor's
    // 3,200 units.
    return {static_cast<float>(200 + 300 * i), kFloorGap * static_cast<float>(i % 10 + 1)};
}

using benchkit::BenchState;

// Holds one scene on the game's state stack. The constructor points GameLevel's and Boss's statics
// at this object's pools and members, so only one Field should be in use at a time.
class Field {
public:
    Field() : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        // Registration returns a pool's index, which both the groups below and Update need. The
        // block index stays local because Update never steps the blocks.
        const int blocks = pools.Register<CollisionBlock>(kBlocks);
        caterpillarPool = pools.Register<Caterpilar>(kCaterpillars);
        missilePool = pools.Register<Missile>(kMissiles);
        shotPool = pools.Register<Shuriken>(kShots * 3);
        for (int i = 0; i < kBlocks; ++i) {
            const GenericRect<float> at = BlockAt(i);
            pools.AddInstance(CollisionBlock(static_cast<int>(at.x), static_cast<int>(at.y)));
        }
        // The casts are required: a braced list does not allow a narrowing from int to int16_t.
        // The group ids returned here are what ScanList takes later.
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        GameLevel::CreaturePool = pools.CreatePoolGroup(
            {static_cast<int16_t>(caterpillarPool), static_cast<int16_t>(missilePool), static_cast<int16_t>(shotPool)});
        // Above every missile's start, the highest being y -490, and near the middle of their x
        // range of 100 to 3000.
        body.box = {1500, -600, 8, 16};
        body.hp = 20;
        GameLevel::PlayerInstance = &body;
        Boss::instance = &boss;
        Camera::UpdateArea = GenericRect<int>{-1000, -1000, 100000, 100000};
        for (int i = 0; i < kCaterpillars; ++i) {
            // The prototype is a local, so hasLauncher has to be set before AddInstance. What is
            // kept is the returned pointer to the pooled object, and only when it is not null.
            Caterpilar prototype(CaterpillarAt(i).x, CaterpillarAt(i).y, 2);
            prototype.hasLauncher = false;
            auto* made = static_cast<Caterpilar*>(pools.AddInstance(prototype));
            if (made != nullptr) caterpillars.push_back(made);
        }
        for (int i = 0; i < kMissiles; ++i) {
            const GenericPoint<float> at = MissileAt(i);
            auto* made = static_cast<Missile*>(pools.AddInstance(Missile(static_cast<int>(at.x), static_cast<int>(at.y), &boss,
                                                                         &body, {19, 8}, 0, 0, 1e9f, false)));
            if (made != nullptr) missiles.push_back(made);
        }
    }
    ~Field() {
        // The flag must be set before Run, so that this turn of the loop finds the state finished.
        state->finished = true;
        g_game.Run();
    }
    // A copy would share the state pointer and finish it twice, while the statics and the missiles
    // were given the addresses of this object's body and boss.
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }
    void Update(float dt) {
        PoolManager& pools = Pools();
        for (int pool : {caterpillarPool, missilePool, shotPool}) pools.pools[static_cast<size_t>(pool)].update(dt);
    }
    // Every caterpillar keeps bursting, and missiles that strayed are put back.
    void PutBack() {
        for (Caterpilar* c : caterpillars) {
            // A caterpillar still in its burst is left alone; resetting it each frame would hold
            // it at frame 0 and the burst would never advance.
            if (c->state == Caterpilar::StateBurst) continue;
            c->state = Caterpilar::StateBurst;
            c->row = 4;
            c->frame = 0;
            c->frameCount = 2;
            c->frameTime = c->frameTimer = 1.0f;
            c->shotCounter = 0;
            c->attackDone = false;
        }
        for (Missile* m : missiles)
            if (std::abs(m->box.x - m->spawnPoint.x) > 300 || std::abs(m->box.y - m->spawnPoint.y) > 300) {
                // Only the position is reset, once either axis is more than 300 from the spawn
                // point. A missile spawned at x 100 stays at x 400 and goes back at x 401.
                m->box.x = m->spawnPoint.x;
                m->box.y = m->spawnPoint.y;
            }
    }

    // Declared first, so it is built before the constructor changes the statics and destroyed
    // after all the other members.
    benchkit::KeptLevel kept;
    BenchState* state;
    Body body;
    LiveBoss boss;
    int caterpillarPool = -1;
    int missilePool = -1;
    int shotPool = -1;
    std::vector<Caterpilar*> caterpillars;
    std::vector<Missile*> missiles;
};

void BM_MissilesAndBursts(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    benchkit::GameArt art;
    // Declared last, so its destructor runs the game loop while the headless setup and the art
    // still exist.
    Field field;
    for (int i = 0; i < 60; ++i) {
        field.Update(1.0f);
        field.PutBack();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            // The scope ends before PutBack, which keeps the repositioning out of the allocation
            // count.
            benchkit::Counting counting;
            field.Update(1.0f);
        }
        field.PutBack();
        ++frames;
    }
    state.counters["live"] = static_cast<double>(field.Pools().ScanList(GameLevel::CreaturePool).size());
    benchkit::CountAllocationsPerFrame(state, frames);
}
BENCHMARK(BM_MissilesAndBursts)->Unit(benchmark::kMicrosecond);

// The floor under that figure: each missile's steering angle and its box against every
// block, each caterpillar's two probes against every block, each shot against every
// creature, as plain loops over the same lists.
void BM_BareMissileWalks(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    Field field;
    PoolManager& pools = field.Pools();
    // Both lists are fetched once, which holds because this benchmark never updates the pools or
    // adds to them. Everything that moves below is a copied box.
    const std::span<GameObject* const> blocks = pools.ScanList(GameLevel::CollisionPool);
    const std::span<GameObject* const> creatures = pools.ScanList(GameLevel::CreaturePool);
    std::vector<GenericRect<float>> missiles, crawlers;
    for (const Missile* m : field.missiles) missiles.push_back(m->box);
    for (const Caterpilar* c : field.caterpillars) crawlers.push_back(c->box);
    std::vector<GenericRect<float>> shots(kShots, GenericRect<float>{0, 0, 5, 5});
    // Shots are dealt out over the crawlers in turn: shot 13 starts 13 units left of crawler 3.
    for (size_t i = 0; i < shots.size(); ++i) shots[i].x = crawlers[i % crawlers.size()].x - static_cast<float>(i);
    const GenericRect<float> player = field.body.box;
    // There is no early exit on a hit, so a walk costs one overlap test per listed object wherever
    // the probe is.
    auto walk = [](std::span<GameObject* const> list, const GenericRect<float>& probe) {
        int hits = 0;
        for (const GameObject* other : list) hits += Collision::Overlaps(probe, other->box) ? 1 : 0;
        return hits;
    };
    float heading = 0;
    for (auto _ : state) {
        int hits = 0;
        for (GenericRect<float>& m : missiles) {
            // Adding a tiny share of each angle, at most about 0.000003, makes the result depend
            // on every atan2 call.
            heading += static_cast<float>(std::atan2(player.y - m.y, player.x - m.x)) * 1e-6f;
            m.x += std::cos(heading);
            hits += walk(blocks, m) + (Collision::Overlaps(m, player) ? 1 : 0);
        }
        for (GenericRect<float>& c : crawlers) {
            GenericRect<float> below = c;
            below.y += 1;
            // Two walks per crawler, one with a copy moved down by 1 and one in place: 40,000
            // tests for ten crawlers over 2,000 blocks, beside 60,000 for the thirty missiles.
            hits += walk(blocks, below) + walk(blocks, c);
        }
        for (GenericRect<float>& s : shots) {
            s.x += 1;
            hits += walk(creatures, s);
        }
        // Both results are handed over so that the compiler cannot drop the loops that produce
        // them.
        benchmark::DoNotOptimize(hits);
        benchmark::DoNotOptimize(heading);
    }
}
BENCHMARK(BM_BareMissileWalks)->Unit(benchmark::kMicrosecond);

}  // namespace
