// Spawning a map's walls and building a large level, each beside the work it cannot do without;
// the shipped levels' busiest frames, with the allocations they make.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "benchkit.h"
#include "core/app/gamebase.h"
#include "core/camera.h"
#include "core/screenmanager.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/level/levelcatalog.h"
#include "game/level/levelclass.h"
#include "game/level/mapfile.h"
#include "game/player/genericplayer.h"
#include "graphics/assetmanager.h"
#include "graphics/smarttileset.h"
#include "graphics/sprite.h"
#include "resources/gamefile.h"
#include "resources/resourcemanager.h"
#include "writers/mapwriter.h"

namespace {

using benchkit::Headless;
using benchkit::Quiet;

// A wall as a class's file would provide it: alive until killed.
class BenchWall : public GameObject {
public:
    BenchWall() { OBJ_REGISTER(BenchWall); }
    BenchWall(float x, float y) {
        OBJ_REGISTER(BenchWall);
        box = {x, y, 16, 16};
        alive = true;
    }
    bool IsDead() override { return !alive; }
    void Kill() override { alive = false; }
    bool alive = false;
};

GameObject* SpawnBenchWall(const levelcatalog::SpawnArgs& args) {
    return SpawnInCurrentState(BenchWall(args.x, args.y));
}

// The walls of the map are the bench's own while it runs: the catalog builds them as a
// class's file would.
class BenchWalls : public benchkit::StandIn {
public:
    BenchWalls() : StandIn(levelcatalog::kWall, PoolOf<BenchWall>, SpawnBenchWall, levelcatalog::ProvideCollisionBlock) {}
};

using benchkit::BenchState;

// A state of the bench's own on top of the stack while it lives, as the frame loop pushes it.
class Staged {
public:
    Staged() : state(new BenchState()) {
        g_game.AddState(state, -1);
        g_game.Run();
    }
    ~Staged() {
        state->finished = true;
        g_game.Run();
    }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;

    PoolManager& Pools() { return *state->GetStatePoolManager(); }

    BenchState* state;
};

std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

const std::string kFolder = "/tmp/tolvanu-bench-level/";

// 100 x 20 cells, every one a wall: 2,000 walls.
constexpr int kWalls = 2000;

std::string WallMap() {
    static const std::string path = [] {
        content::MapDescription map = content::MapDescription::Blank(100, 20, 0);
        for (content::MapEntry& cell : map.cells) cell.value = 1;
        return WriteFile(kFolder + "walls.ovm", content::WriteMap(map));
    }();
    return path;
}

std::string NoRules() {
    static const std::string path = WriteFile(kFolder + "norules.txt", "");
    return path;
}

void KillAll(PoolManager& pools, int pool) {
    const int16_t id = static_cast<int16_t>(pool);
    for (int i = 0; i < pools.GetMaxInstancesGlobal(id); ++i)
        if (GameObject* object = pools.GetInstanceGlobal(i, id)) object->Kill();
}

// The floor: the same 2,000 walls copied straight into the same kind of pool.
void BM_AddTwoThousandWalls(benchmark::State& state) {
    Headless headless;
    Staged staged;
    PoolManager& pools = staged.Pools();
    const int pool = pools.Register<BenchWall>(kWalls);
    for (auto _ : state) {
        for (int i = 0; i < kWalls; ++i)
            benchmark::DoNotOptimize(pools.AddInstance<BenchWall>(
                BenchWall(static_cast<float>(16 * (i / 20)), static_cast<float>(16 * (i % 20)))));
        state.PauseTiming();
        KillAll(pools, pool);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddTwoThousandWalls)->Unit(benchmark::kMillisecond);

// The map's walk spawning the 2,000 wall cells through the catalog into the state's pool.
void BM_CreateThingsTwoThousandWalls(benchmark::State& state) {
    Headless headless;
    BenchWalls walls;
    Staged staged;
    PoolManager& pools = staged.Pools();
    const int pool = levelcatalog::RegisterPool(pools, levelcatalog::kWall, kWalls);
    Quiet quiet;
    GameMap map(WallMap(), NoRules());
    for (auto _ : state) {
        map.CreateThings("", false, false);
        state.PauseTiming();
        KillAll(pools, pool);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateThingsTwoThousandWalls)->Unit(benchmark::kMillisecond);

// A large level: a 110 x 20 map of 3 layers with 1,500 walls, the 20 fixed images and
// the level's HUD images in an archive mounted as "tolvanu", 20 listed sprites, a tile
// sheet, a background and a palette; no music, no script.
struct LargeLevel {
    std::string file;
    std::string archive;
    std::string map;
    std::string rules;
    std::string palette;
    std::vector<std::string> images;  // every image the level decodes, as it names them
};

std::string Stripped(const std::string& image) { return image.substr(image.find(':') + 1); }

// ".krat" bytes: a count, then size, offset, name length and name of each entry, then the data.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string directory;
    std::string data;
    auto put = [&directory](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) directory += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(static_cast<uint32_t>(entries.size()), 2);
    for (const auto& [name, bytes] : entries) {
        put(static_cast<uint32_t>(bytes.size()), 4);
        put(static_cast<uint32_t>(data.size()), 4);
        put(static_cast<uint32_t>(name.size()), 1);
        directory += name;
        data += bytes;
    }
    return directory + data;
}

// Every image the level decodes, packed into an archive to mount as "tolvanu"; their paths
// as the level names them. The listed sprites are "sprite0.png" to "sprite19.png".
std::vector<std::string> PackImages(std::string& archive) {
    std::vector<std::pair<std::string, std::string>> entries;
    auto art = [&entries](const std::string& name, int w, int h) {
        const unsigned seed = static_cast<unsigned>(300 + entries.size());
        const std::string file = benchkit::ArtFile(("level-" + std::to_string(entries.size())).c_str(), w, h, seed);
        entries.emplace_back(name, ReadFile(file));
    };
    art("tiles.png", 256, 128);
    art("bg.png", 320, 144);
    for (int i = 0; i < 20; ++i) art("sprite" + std::to_string(i) + ".png", 128, 128);
    for (const std::string& image : levelcatalog::kFixedImages) art(Stripped(image), 128, 64);
    for (const char* hud : {"playerhp.png", "playerhp easy.png", "hpdot.png"}) art(hud, 64, 16);
    archive = WriteFile(kFolder + "level.krat", Archive(entries));
    std::vector<std::string> paths;
    for (const auto& entry : entries) paths.push_back("tolvanu:" + entry.first);
    return paths;
}

// 110 x 20 tiles in 3 layers; 1,500 walls, two of every three cells from the left.
std::string LargeMap() {
    content::MapDescription map = content::MapDescription::Blank(110, 20, 3);
    for (unsigned layer = 0; layer < 3; ++layer)
        for (unsigned y = 0; y < 20; ++y)
            for (unsigned x = 0; x < 110; ++x) map.Tile(layer, x, y) = {(x * 7 + y * 3 + layer) % 128, 0};
    int walls = 0;
    for (unsigned x = 0; x < 110 && walls < 1500; ++x)
        for (unsigned y = 0; y < 20 && walls < 1500; ++y)
            if ((x + y) % 3 != 0) {
                map.Cell(x, y).value = 1;
                ++walls;
            }
    return WriteFile(kFolder + "large.ovm", content::WriteMap(map));
}

std::string LargeLevelFile(const LargeLevel& level) {
    std::string sprites = "<list>";
    for (int i = 0; i < 20; ++i) sprites += "<s name=\"tolvanu:sprite" + std::to_string(i) + ".png\"/>";
    const std::string spriteList = WriteFile(kFolder + "sprites.xml", sprites + "</list>");
    const std::string instances =
        WriteFile(kFolder + "instances.xml", "<list><i type=\"2\" name=\"CollisionBlock\" count=\"1500\"/></list>");
    auto element = [](const char* name, const std::string& file) {
        return std::string("<") + name + " file=\"" + file + "\"/>";
    };
    const std::string xml = "<level>" + element("tileset", "tolvanu:tiles.png") +
                            element("background", "tolvanu:bg.png") + element("pallet", level.palette) +
                            element("instances", instances) + element("sprites", spriteList) + element("bgm", "") +
                            element("bossfight", "") + element("map", level.map) + element("animation", level.rules) +
                            "<lua script=\"\"/></level>";
    return WriteFile(kFolder + "level.xml", xml);
}

const LargeLevel& Large() {
    static const LargeLevel level = [] {
        LargeLevel made;
        made.images = PackImages(made.archive);
        made.map = LargeMap();
        made.rules = NoRules();
        made.palette = WriteFile(kFolder + "palette.txt", "10,10,10\n20,20,20\n30,30,30\n40,40,40\n");
        made.file = LargeLevelFile(made);
        return made;
    }();
    return level;
}

// The level's archive mounted as "tolvanu" while a bench reads it.
class Mounted {
public:
    explicit Mounted(const LargeLevel& level) { ResourceManager::GetInstance()->Load(level.archive, "tolvanu"); }
    ~Mounted() { ResourceManager::GetInstance()->Erase("tolvanu"); }
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;
};

// The level's own colours: white is transparent, then the palette.
ColorReplacer LevelColours(const LargeLevel& level) {
    ColorReplacer replacer;
    replacer.AddReplacer(0xFFFFFFFF, 0);
    GameLevel::LoadReplacer(level.palette, replacer, false);
    return replacer;
}

void DecodeImages(const LargeLevel& level, ColorReplacer& replacer) {
    for (const std::string& image : level.images) SDL_DestroyTexture(Sprite::Preload(image, replacer, false));
}

// The floor: the level's images decoded with its colours and its map file parsed, alone.
void BM_LargeLevelImagesAndMap(benchmark::State& state) {
    Headless headless;
    const LargeLevel& level = Large();
    const Mounted mounted(level);
    Quiet quiet;
    ColorReplacer replacer = LevelColours(level);
    for (auto _ : state) {
        DecodeImages(level, replacer);
        GameFile file;
        file.Open(level.map, true);
        file.Cache();
        MapRecord record;
        const std::unique_ptr<char[]> bytes(file.GetCache());
        ReadMapBytes(reinterpret_cast<const unsigned char*>(bytes.get()), static_cast<size_t>(file.GetSize()), record);
        benchmark::DoNotOptimize(record.cells.items.data());
    }
}
BENCHMARK(BM_LargeLevelImagesAndMap)->Unit(benchmark::kMillisecond);

// The floor with the map as a level must have it: its tile set's render textures made
// and every tile drawn into them.
void BM_LargeLevelImagesAndDrawnMap(benchmark::State& state) {
    Headless headless;
    const LargeLevel& level = Large();
    const Mounted mounted(level);
    Quiet quiet;
    ColorReplacer replacer = LevelColours(level);
    AssetMannager cache;
    const Sprite sheet = cache.make<Sprite>(level.images[0], replacer);
    for (auto _ : state) {
        DecodeImages(level, replacer);
        GameMap map(level.map, level.rules);
        if (map.tileset != nullptr) map.tileset->SetSprite(sheet);
        map.RemakeMap();
        benchmark::DoNotOptimize(map.tileset);
    }
    cache.erase();
}
BENCHMARK(BM_LargeLevelImagesAndDrawnMap)->Unit(benchmark::kMillisecond);

// The whole construction of the same level, its pools, tile set and drawn layers included.
void BM_LargeLevelConstruct(benchmark::State& state) {
    Headless headless;
    BenchWalls walls;
    const LargeLevel& level = Large();
    const Mounted mounted(level);
    const benchkit::KeptLevel kept;
    Quiet quiet;
    for (auto _ : state) {
        GameLevel* built = new GameLevel(level.file, false, -1);
        benchmark::DoNotOptimize(built->map);
        delete built;
    }
}
BENCHMARK(BM_LargeLevelConstruct)->Unit(benchmark::kMillisecond);

// The left edge of the screen-wide stretch that holds the most live creatures.
float DensestStretch(GameLevel& level, int& creatures) {
    std::vector<float> xs;
    for (GameObject* object : level.GetStatePoolManager()->ScanList(-1))
        if (object != nullptr && !object->IsDead() && object->Is(Types::Get<Monster>())) xs.push_back(object->box.x);
    float best = 0;
    creatures = 0;
    for (float from : xs) {
        int count = 0;
        for (float x : xs) count += x >= from && x < from + 160 ? 1 : 0;
        if (count > creatures) {
            creatures = count;
            best = from;
        }
    }
    return best;
}

const char* const kChangedLevels[] = {"tolvanu:5.xml", "tolvanu:4.xml"};

// One whole frame (update, drawing, present at scale 4) of a shipped level with the dog
// standing in its busiest stretch: every creature there awake, firing and moving. The
// dog is kept from harm between frames, so that no death restarts the level.
void BM_ShippedLevelDensestFrame(benchmark::State& state) {
    const char* file = kChangedLevels[state.range(0)];
    Headless headless;
    const benchkit::ScreenScale scale(headless, 4, true);
    Quiet quiet;
    benchkit::ShippedLevel shipped(file);
    int creatures = 0;
    const float from = DensestStretch(*shipped.level, creatures);
    ScreenManager* screen = ScreenManager::GetInstance();
    auto shield = [] {
        if (GenericPlayer* body = GameLevel::PlayerInstance) {
            body->invulnTimer = 100;
            body->hp = 20;
        }
    };
    if (GenericPlayer* body = GameLevel::PlayerInstance) body->box.x = from + 24;
    auto frame = [&] {
        screen->PreRender();
        GameLevel::instance->Update(1.0f);
        screen->Update(1.0f);
        GameLevel::instance->Render();
        screen->Render();
        screen->RenderPresent();
    };
    for (int i = 0; i < 120; ++i) {
        shield();
        frame();
    }
    benchkit::ResetAllocations();
    long long frames = 0;
    // The frames that allocated at all, and the first of them: a script's log line every
    // twenty seconds of play allocates, a frame's own work must not.
    long long allocating = 0;
    long long first = -1;
    for (auto _ : state) {
        shield();
        const long long before = benchkit::Allocations();
        {
            benchkit::Counting counting;
            frame();
        }
        if (benchkit::Allocations() != before) {
            ++allocating;
            if (first < 0) first = frames;
        }
        ++frames;
    }
    // A frame of play is 0.1 s: at most one line in 200 frames, and only those frames allocate.
    const bool onlyTheLines = allocating <= frames / 200 + 1;
    benchkit::CountAllocationsPerFrame(state, frames, onlyTheLines ? benchkit::Allocations() : 0);
    state.counters["allocating_frames"] = static_cast<double>(allocating);
    state.counters["first_allocating"] = static_cast<double>(first);
    state.counters["creatures"] = creatures;
    state.counters["dog_x"] = GameLevel::PlayerInstance != nullptr ? GameLevel::PlayerInstance->box.x : -1;
    state.SetLabel(file);
}
BENCHMARK(BM_ShippedLevelDensestFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
