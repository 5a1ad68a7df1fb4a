// Sixty enemy shots and twenty big bullets among a hundred creatures and 2,000 blocks:
// the shots' own pools updated beside the same overlap tests done bare over the same
// lists, and the heap allocations per frame.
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
#include "game/enemies/bulletbig.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"

namespace {

constexpr int kShots = 60;
constexpr int kBullets = 20;
constexpr int kCreatures = 100;
// Ten floors of 200 blocks each, 64 pixels apart.
constexpr int kFloors = 10;
constexpr int kBlocksPerFloor = 200;
constexpr float kFloorGap = 64;
// A shot that has flown this far is put back, so that it lives for the whole run.
constexpr float kFlight = 120;

// A creature that stands where it is put: the shots' passes meet it, nothing else.
class Creature : public GameObject {
public:
    Creature() { OBJ_REGISTER(Creature); }
    Creature(float x, float y) {
        OBJ_REGISTER(Creature);
        box = {x, y, 12, 24};
        alive = true;
    }
    bool IsDead() override { return !alive; }
    bool alive = false;
};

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

// Where each thing stands; the pools and the bare loops use the same places.
GenericRect<float> BlockAt(int i) {
    return {static_cast<float>(16 * (i % kBlocksPerFloor)), kFloorGap * static_cast<float>(i / kBlocksPerFloor + 1), 16,
            16};
}
GenericRect<float> CreatureAt(int i) {
    return {static_cast<float>(30 + 31 * i), kFloorGap * static_cast<float>(i % kFloors + 1) - 24, 12, 24};
}
// Shots fly at the creatures' height, so that many of them pass through creatures.
GenericPoint<float> ShotAt(int i) {
    return {static_cast<float>(20 + 50 * i), kFloorGap * static_cast<float>(i % kFloors + 1) - 28};
}
// Bullets fly between the floors and meet no block.
GenericPoint<float> BulletAt(int i) {
    return {static_cast<float>(40 + 150 * i), kFloorGap * static_cast<float>(i % kFloors + 1) + 30};
}
float Speed(int i) { return i % 2 == 0 ? 6.0f : -6.0f; }

using benchkit::BenchState;

class Field {
public:
    Field() : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
        PoolManager& pools = Pools();
        const int blocks = pools.Register<CollisionBlock>(kFloors * kBlocksPerFloor);
        const int creatures = pools.Register<Creature>(kCreatures);
        shotPool = pools.Register<Shuriken>(kShots);
        bulletPool = pools.Register<BulletBig>(kBullets);
        for (int i = 0; i < kFloors * kBlocksPerFloor; ++i) {
            const GenericRect<float> at = BlockAt(i);
            pools.AddInstance(CollisionBlock(static_cast<int>(at.x), static_cast<int>(at.y)));
        }
        for (int i = 0; i < kCreatures; ++i) pools.AddInstance(Creature(CreatureAt(i).x, CreatureAt(i).y));
        GameLevel::CollisionPool = pools.CreatePoolGroup({static_cast<int16_t>(blocks)});
        GameLevel::CreaturePool = pools.CreatePoolGroup({static_cast<int16_t>(creatures)});
        body.box = {-500, -500, 8, 16};
        body.hp = 20;
        GameLevel::PlayerInstance = &body;
        Boss::instance = &boss;
        // Everything is on screen, so that screen-bound shots live on.
        Camera::UpdateArea = GenericRect<int>{-1000, -1000, 100000, 100000};
        for (int i = 0; i < kShots; ++i) {
            auto* shot = static_cast<Shuriken*>(pools.AddInstance(Shuriken(ShotAt(i).x, ShotAt(i).y, {Speed(i), 0}, &thrower, -1, true)));
            if (shot != nullptr) shots.push_back(shot);
        }
        for (int i = 0; i < kBullets; ++i) {
            auto* bullet = static_cast<BulletBig*>(pools.AddInstance(
                BulletBig(static_cast<int>(BulletAt(i).x), static_cast<int>(BulletAt(i).y), {Speed(i), 0}, &thrower)));
            if (bullet != nullptr) bullets.push_back(bullet);
        }
    }
    ~Field() {
        state->finished = true;
        g_game.Run();
    }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }
    // The two shot pools' own update, as the level's pool update runs it.
    void Update(float dt) {
        PoolManager& pools = Pools();
        pools.pools[static_cast<size_t>(shotPool)].update(dt);
        pools.pools[static_cast<size_t>(bulletPool)].update(dt);
    }
    // Back to where they started once they have flown their stretch.
    void PutBack() {
        for (Shuriken* shot : shots)
            if (std::abs(shot->box.x - shot->spawnPoint.x) > kFlight) shot->box.x = shot->spawnPoint.x;
        for (BulletBig* bullet : bullets)
            if (std::abs(bullet->box.x - bullet->spawnPoint.x) > kFlight) bullet->box.x = bullet->spawnPoint.x;
    }

    // What this scene sets of the level's statics and the camera comes back after it.
    benchkit::KeptLevel kept;
    BenchState* state;
    Body body;
    LiveBoss boss;
    Creature thrower;
    int shotPool = -1;
    int bulletPool = -1;
    std::vector<Shuriken*> shots;
    std::vector<BulletBig*> bullets;
};

void BM_ShotPoolsUpdate(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    Field field;
    for (int i = 0; i < 50; ++i) {
        field.Update(1.0f);
        field.PutBack();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            field.Update(1.0f);
        }
        field.PutBack();
        ++frames;
    }
    state.counters["live"] = static_cast<double>(field.Pools().ScanList(-1).size());
    benchkit::CountAllocationsPerFrame(state, frames);
}
BENCHMARK(BM_ShotPoolsUpdate)->Unit(benchmark::kMicrosecond);

// The floor under that figure: each shot moved and tested against every creature and
// the player, each bullet moved and tested against the player and every block, as plain
// overlap loops over the same lists of the same objects.
void BM_BareShotWalks(benchmark::State& state) {
    benchkit::Headless headless;
    benchkit::Quiet quiet;
    Field field;
    PoolManager& pools = field.Pools();
    const std::span<GameObject* const> creatures = pools.ScanList(GameLevel::CreaturePool);
    const std::span<GameObject* const> blocks = pools.ScanList(GameLevel::CollisionPool);
    struct Flier {
        GenericRect<float> box;
        float start;
        float vx;
    };
    std::vector<Flier> shots, bullets;
    for (const Shuriken* shot : field.shots) shots.push_back({shot->box, shot->box.x, shot->direction.x});
    for (const BulletBig* bullet : field.bullets) bullets.push_back({bullet->box, bullet->box.x, bullet->velocity.x});
    const GenericRect<float> player = field.body.box;
    auto walk = [](std::span<GameObject* const> list, const GenericRect<float>& probe) {
        int hits = 0;
        for (const GameObject* other : list) hits += Collision::Overlaps(probe, other->box) ? 1 : 0;
        return hits;
    };
    for (auto _ : state) {
        int hits = 0;
        for (Flier& shot : shots) {
            shot.box.x += shot.vx;
            hits += walk(creatures, shot.box) + (Collision::Overlaps(shot.box, player) ? 1 : 0);
        }
        for (Flier& bullet : bullets) {
            bullet.box.x += bullet.vx;
            hits += (Collision::Overlaps(bullet.box, player) ? 1 : 0) + walk(blocks, bullet.box);
        }
        for (std::vector<Flier>* list : {&shots, &bullets})
            for (Flier& f : *list)
                if (std::abs(f.box.x - f.start) > kFlight) f.box.x = f.start;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BareShotWalks)->Unit(benchmark::kMicrosecond);

}  // namespace
