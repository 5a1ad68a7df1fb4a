// The dog walking over a floor of 3,000 blocks with 200 creatures about: its whole
// update beside the collision calls that update makes, made bare, and the heap
// allocations per frame once the first frame is over.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "input/inputmanager.h"
#include "objects/collision.h"
#include "objects/scansnapshot.h"
#include "script/luainterface.h"
#include "writers/mapwriter.h"

namespace {

const std::string kFolder = "/tmp/tolvanu-bench-player/";
constexpr float kDt = 1.0f / 6;
constexpr float kStartX = 40;
constexpr float kTurnX = 4000;

// A creature of the creature group that stands out of the dog's way.
class StandingCreature : public GameObject {
public:
    StandingCreature() { OBJ_REGISTER(StandingCreature); }
    bool IsDead() override { return !alive; }
    void Render() override {}
    bool alive = false;
};

// Keeps the fight going: with no boss the dog poses for victory.
class StandingBoss : public Boss {
public:
    StandingBoss() { hp = 20; }
};

std::string WriteFile(const std::string& name, const std::string& bytes) {
    return benchkit::WriteFile(kFolder, name, bytes);
}

// 300 x 12 cells: ten rows of floor (3,000 walls) and the dog on top at the left.
std::string WalkLevel() {
    content::MapDescription map = content::MapDescription::Blank(300, 12, 1);
    for (unsigned y = 2; y < 12; ++y)
        for (unsigned x = 0; x < 300; ++x) map.Cell(x, y).value = 1;
    map.Cell(2, 1).value = 9;
    const std::string xml =
        "<level><tileset file=\"" + benchkit::ArtFile("player-tiles", 32, 16) + "\"/><pallet file=\"" +
        WriteFile("palette.txt", "10,10,10\n20,20,20\n30,30,30\n40,40,40\n") + "\"/><instances file=\"" +
        WriteFile("instances.xml",
                  "<list><i type=\"2\" name=\"CollisionBlock\" count=\"3000\"/>"
                  "<i type=\"1\" name=\"Ranged\" count=\"200\"/></list>") +
        "\"/><bgm file=\"\"/><bossfight file=\"\"/><map file=\"" + WriteFile("walk.ovm", content::WriteMap(map)) +
        "\"/><animation file=\"" + WriteFile("rules.txt", "0 0 1\n") + "\"/><lua script=\"" +
        WriteFile("walk.lua", "function onLoad() end function begin() end function update() end function finish() end") +
        "\"/></level>";
    return WriteFile("walk.xml", xml);
}

SDL_Event RightArrow(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = SDLK_RIGHT;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The level pushed and begun by the frame loop, its creatures placed, the intro over, the
// right arrow held; after the bench the arrow is let go, the level popped and the script
// side closed.
class WalkScene {
public:
    WalkScene() : startFlags(Game::startFlags) {
        Game::startFlags = StartFlag::Screen | StartFlag::Lua;
        LuaInterface::Instance()->Startup();
        level = new GameLevel(WalkLevel(), false, -1);
        g_game.AddState(level, -1);
        g_game.Run();
        g_game.Run();
        level->introTimer = -1;
        Boss::instance = &boss;
        PoolManager& pools = level->statePoolManager;
        for (int i = 0; i < 200; ++i) {
            StandingCreature creature;
            creature.alive = true;
            creature.box = {static_cast<float>(16 * i), -200, 8, 8};
            pools.AddInstance<StandingCreature>(creature);
        }
        GameObject* spawned = GameLevel::PlayerInstance;
        if (spawned != nullptr && spawned->Is(Types::Get<Player>())) body = static_cast<Player*>(spawned);
        if (body == nullptr) return;
        body->input.clear();
        body->input.RegisterInput(ActionRight, InputMethod("keyboard", SDLK_RIGHT));
        Press(SDL_KEYDOWN);
    }
    ~WalkScene() {
        if (body != nullptr) Press(SDL_KEYUP);
        level->finished = true;
        g_game.Run();
        LuaInterface::Instance()->Close();
        Game::startFlags = startFlags;
    }
    WalkScene(const WalkScene&) = delete;
    WalkScene& operator=(const WalkScene&) = delete;

    benchkit::Headless headless;
    benchkit::KeptLevel kept;
    benchkit::StandIn creatures{"Ranged", PoolOf<StandingCreature>, nullptr, levelcatalog::ProvideRanged};
    StandingBoss boss;
    GameLevel* level = nullptr;
    Player* body = nullptr;

private:
    static void Press(Uint32 type) {
        SDL_Event event = RightArrow(type);
        SDL_PushEvent(&event);
        InputManager::GetInstance()->Update(kDt);
        InputManager::GetInstance()->Update(kDt);
    }
    int startFlags;
};

void WalkBack(Player& body) {
    if (body.box.x > kTurnX) body.box.x = kStartX;
}

void BM_PlayerWalkUpdate(benchmark::State& state) {
    benchkit::Quiet quiet;
    WalkScene scene;
    if (scene.body == nullptr) {
        state.SkipWithError("no dog in the level");
        return;
    }
    for (int i = 0; i < 50; ++i) scene.body->Update(kDt);
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        {
            benchkit::Counting counting;
            scene.body->Update(kDt);
        }
        WalkBack(*scene.body);
        ++frames;
    }
    benchkit::CountAllocationsPerFrame(state, frames);
    state.counters["x"] = scene.body->box.x;
}
BENCHMARK(BM_PlayerWalkUpdate);

// The same frame's collision work alone: the walk's probe, the two adjustments against
// blocks and creatures each, and the overlap pass over the creatures.
void BM_PlayerWalkCollisionBare(benchmark::State& state) {
    benchkit::Quiet quiet;
    WalkScene scene;
    if (scene.body == nullptr) {
        state.SkipWithError("no dog in the level");
        return;
    }
    Player& body = *scene.body;
    PoolManager& pools = scene.level->statePoolManager;
    std::vector<GameObject*> buffer;
    int touching = 0;
    for (auto _ : state) {
        float dx = 8;
        float dy = 0;
        Collision::AdjustCollisionIndependent(dx, dy, kDt, &body, pools, GameLevel::CollisionPool, 0.5f, true);
        dy = body.vy;
        Collision::AdjustCollisionIndependent(dx, dy, kDt, &body, pools, GameLevel::CollisionPool, 0.1f, true);
        Collision::AdjustCollisionIndependent(dx, dy, kDt, &body, pools, GameLevel::CreaturePool, 0.1f, true);
        Collision::AdjustCollision(dx, dy, kDt, &body, pools, GameLevel::CollisionPool, true);
        Collision::AdjustCollision(dx, dy, kDt, &body, pools, GameLevel::CreaturePool, true);
        body.box.x += dx * kDt;
        ScanSnapshot creatures(pools, GameLevel::CreaturePool, buffer);
        creatures.Detach();
        for (size_t i = 0; i < creatures.size(); ++i)
            if (creatures[i] != &body && !creatures[i]->IsDead() && Collision::Overlaps(body.box, creatures[i]->box))
                ++touching;
        WalkBack(body);
    }
    benchmark::DoNotOptimize(touching);
}
BENCHMARK(BM_PlayerWalkCollisionBare);

}  // namespace
