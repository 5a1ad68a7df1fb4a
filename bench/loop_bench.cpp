// The frame of a saturated level (Update + Render) beside the engine work that frame
// cannot do without, with its median, 99th percentile and heap allocations per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "graphics/smarttileset.h"
#include "objects/particles.h"
#include "objects/spp.h"
#include "script/luainterface.h"
#include "script/luamanager.h"
#include "writers/mapwriter.h"

namespace {

class LoopWall : public GameObject {
public:
    LoopWall() { OBJ_REGISTER(LoopWall); }
    bool IsDead() override { return !alive; }
    void Kill() override { alive = false; }
    void Render() override {}
    bool alive = false;
};

// A creature that paces and draws a small box.
class LoopCreature : public GameObject {
public:
    LoopCreature() { OBJ_REGISTER(LoopCreature); }
    bool IsDead() override { return !alive; }
    void Update(float dt) override {
        clock += dt;
        box.x = baseX + 8 * std::sin(clock);
    }
    void Render() override {}
    bool alive = false;
    float baseX = 0;
    float clock = 0;
};

class LoopBody : public GenericPlayer {
public:
    LoopBody() { OBJ_REGISTER(LoopBody); }
    bool IsDead() override { return hp <= 0; }
};

GameObject* SpawnWall(const levelcatalog::SpawnArgs& args) {
    LoopWall wall;
    wall.alive = true;
    wall.box = {args.x, args.y, 16, 16};
    return SpawnInCurrentState(wall);
}

GameObject* SpawnBody(const levelcatalog::SpawnArgs& args) {
    LoopBody body;
    body.hp = 20;
    body.box = {args.x, args.y, 8, 16};
    return SpawnInCurrentState(body);
}

const std::string kFolder = "/tmp/tolvanu-bench-loop/";

std::string WriteFile(const std::string& name, const std::string& bytes) {
    return benchkit::WriteFile(kFolder, name, bytes);
}

// 120 x 20 cells: 2,000 walls in the lower rows and the right part, 1,000 animated
// tiles in layer 0, 50 camera blockers in the top row, the player at (4, 10).
std::string SaturatedLevel() {
    content::MapDescription map = content::MapDescription::Blank(120, 20, 3);
    int walls = 0;
    for (unsigned y = 19; y > 0 && walls < 2000; --y)
        for (unsigned x = 0; x < 120 && walls < 2000; ++x) {
            map.Cell(x, y).value = 1;
            ++walls;
        }
    int animated = 0;
    for (unsigned y = 0; y < 20 && animated < 1000; ++y)
        for (unsigned x = 0; x < 120 && animated < 1000; ++x, ++animated) map.Tile(0, x, y) = {1, 0};
    for (unsigned x = 0; x < 50; ++x) map.Camera(x + 20, 0).value = 1;
    map.Cell(4, 2).value = 9;
    const std::string rules = WriteFile("rules.txt", "1 2 0.5\n2 1 0.5\n");
    const std::string script = WriteFile(
        "level.lua",
        "function begin() objs = {} for i = 1, 20 do objs[i] = LuaObject(i * 8, 40) end end\n"
        "function update(dt) for i = 1, 20 do local o = objs[i] o:SetX(o:GetX() + dt * 0) end end\n");
    const std::string instances =
        WriteFile("instances.xml", "<list><i type=\"2\" name=\"CollisionBlock\" count=\"2000\"/></list>");
    const std::string palette = WriteFile("palette.txt", "10,10,10\n20,20,20\n30,30,30\n40,40,40\n");
    const std::string tiles = benchkit::ArtFile("loop-tiles", 64, 16, 11);
    const std::string background = benchkit::ArtFile("loop-bg", 320, 144, 12);
    const std::string xml = "<level><tileset file=\"" + tiles + "\"/><background file=\"" + background +
                            "\"/><parallax size=\"50\"/><pallet file=\"" + palette + "\"/><instances file=\"" +
                            instances + "\"/><bgm file=\"\"/><bossfight file=\"\"/><map file=\"" +
                            WriteFile("level.ovm", content::WriteMap(map)) + "\"/><animation file=\"" + rules +
                            "\"/><lua script=\"" + script + "\"/></level>";
    return WriteFile("level.xml", xml);
}

// The saturated level pushed and begun as the frame loop does it, with its creatures
// and particles, and the intro over; popped again, with the script side closed, after.
class SaturatedScene {
public:
    SaturatedScene() : startFlags(Game::startFlags) {
        Game::startFlags = StartFlag::Screen | StartFlag::Lua;
        LuaInterface::Instance()->Startup();
        level = new GameLevel(SaturatedLevel(), false, -1);
        g_game.AddState(level, -1);
        g_game.Run();
        g_game.Run();
        PoolManager& pools = level->statePoolManager;
        pools.Register<LoopCreature>(100);
        for (int i = 0; i < 100; ++i) {
            LoopCreature creature;
            creature.alive = true;
            creature.baseX = static_cast<float>(8 + (i % 20) * 8);
            creature.box = {creature.baseX, static_cast<float>(16 + (i / 20) * 16), 8, 8};
            pools.AddInstance<LoopCreature>(creature);
        }
        for (int i = 0; i < 100; ++i) {
            Particle spark(i % 160, 20 + i / 2, Sprite(), 1000, 1000000);
            level->particlePool->AddInstance(spark, false);
        }
        level->introTimer = -1;
        level->endTimer = 1e9f;
    }
    ~SaturatedScene() {
        level->finished = true;
        g_game.Run();
        LuaInterface::Instance()->Close();
        Game::startFlags = startFlags;
    }
    SaturatedScene(const SaturatedScene&) = delete;
    SaturatedScene& operator=(const SaturatedScene&) = delete;

    benchkit::Headless headless;
    benchkit::KeptLevel kept;
    benchkit::StandIn walls{levelcatalog::kWall, PoolOf<LoopWall>, SpawnWall, levelcatalog::ProvideCollisionBlock};
    benchkit::StandIn body{levelcatalog::kPlayer, PoolOf<LoopBody>, SpawnBody, levelcatalog::ProvidePlayer};
    GameLevel* level = nullptr;

private:
    int startFlags;
};

// The game's window is the logical screen, 160 x 144 at scale 1, so the level's border
// boxes fall outside it; the shared bench window is bigger and gets its size back after.
class GameWindow {
public:
    GameWindow() {
        SDL_GetWindowSize(g_game.window, &width, &height);
        SDL_SetWindowSize(g_game.window, 160, 144);
    }
    ~GameWindow() { SDL_SetWindowSize(g_game.window, width, height); }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

private:
    int width = 0;
    int height = 0;
};

// Runs the frame, timing each; reports the median, the 99th percentile and the
// allocations per frame after the first 80 frames: over 13 units of play, so that the
// level's once-a-second work has run once and its lists have their size.
template <class Frame>
void Measure(benchmark::State& state, Frame frame) {
    for (int i = 0; i < 80; ++i) frame();
    std::vector<double> times;
    benchkit::ResetAllocations();
    long long frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            benchkit::Counting counting;
            frame();
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++frames;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    benchkit::CountAllocationsPerFrame(state, frames);
}

void BM_SaturatedLevelFrame(benchmark::State& state) {
    benchkit::Quiet quiet;
    SaturatedScene scene;
    GameLevel* level = scene.level;
    GameWindow window;
    Measure(state, [level] {
        level->Update(1.0f / 6);
        level->Render();
    });
}
BENCHMARK(BM_SaturatedLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The floor: the same frame's engine work alone.
void BM_SaturatedLevelEngineWork(benchmark::State& state) {
    benchkit::Quiet quiet;
    SaturatedScene scene;
    GameLevel* level = scene.level;
    GameWindow window;
    Measure(state, [level] {
        PoolManager& pools = level->statePoolManager;
        pools.Update(1.0f / 6);
        for (auto& entry : level->depthMap) entry.second.clear();
        pools.PreRender(level->depthMap);
        level->particlePool->Update(1.0f / 6);
        level->particlePool->PreRender(level->depthMap);
        for (auto& entry : level->depthMap)
            for (GameObject* object : entry.second) object->Render();
        for (int layer = 0; layer < 3; ++layer) level->map->tileset->RenderLayer(layer);
    });
}
BENCHMARK(BM_SaturatedLevelEngineWork)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
