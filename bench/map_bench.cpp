#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchkit.h"
#include "game/level/gamemap.h"
#include "graphics/assetmanager.h"
#include "graphics/smarttileset.h"
#include "resources/gamefile.h"
#include "writers/mapwriter.h"

namespace {

using benchkit::Headless;
using benchkit::Quiet;

std::string WriteFile(const char* name, const std::string& bytes) {
    const std::string path = std::string("/tmp/tolvanu-bench-") + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// A long level of 512 x 64 tiles in 3 layers: a wall in every fourth cell, some with
// numbers, creatures and script objects with texts, a camera blocker now and then.
std::string LevelFile() {
    static const std::string path = [] {
        content::MapDescription map = content::MapDescription::Blank(512, 64, 3);
        for (unsigned layer = 0; layer < 3; ++layer)
            for (unsigned y = 0; y < 64; ++y)
                for (unsigned x = 0; x < 512; ++x) map.Tile(layer, x, y) = {(x * 7 + y * 3 + layer) % 64, 0};
        for (unsigned y = 0; y < 64; ++y)
            for (unsigned x = 0; x < 512; ++x) {
                content::MapEntry& cell = map.Cell(x, y);
                const unsigned n = y * 512 + x;
                if (n % 4 == 0) cell.value = 1;
                if (n % 16 == 0) cell.properties = {content::MapProperty::Number(3), content::MapProperty::Number(101)};
                if (n % 64 == 1)
                    cell = {10, {content::MapProperty::Text("lava-fish"), content::MapProperty::Number(4)}};
                if (n % 256 == 2)
                    cell = {12,
                            {content::MapProperty::Text("door to the lower halls"), content::MapProperty::Text("b")}};
                if (n % 97 == 0) map.Camera(x, y).value = 1;
            }
        return WriteFile("level.ovm", content::WriteMap(map));
    }();
    return path;
}

std::string EmptyRules() {
    static const std::string path = WriteFile("norules.txt", "");
    return path;
}

// The floor: the file's bytes read into memory.
void BM_MapFileIntoMemory(benchmark::State& state) {
    const std::string path = LevelFile();
    for (auto _ : state) {
        GameFile file;
        file.Open(path, true);
        file.Cache();
        benchmark::DoNotOptimize(file.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * GameFile(path, false).GetSize());
}
BENCHMARK(BM_MapFileIntoMemory)->Unit(benchmark::kMicrosecond);

// The floor the load is held to: every byte of the file taken once through the engine's
// read cursor, as the layout is read, with nothing built from them.
void BM_MapFileThroughCursor(benchmark::State& state) {
    const std::string path = LevelFile();
    for (auto _ : state) {
        GameFile file;
        file.Open(path, true);
        file.Cache();
        unsigned sum = 0;
        for (int i = 0; i < file.GetSize(); ++i) sum += file.ReadByte();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * GameFile(path, false).GetSize());
}
BENCHMARK(BM_MapFileThroughCursor)->Unit(benchmark::kMicrosecond);

// The bytes read plus the two empty grids the map needs: the cell grid alone is 32,768
// cells of four strings each, several megabytes of fresh memory.
void BM_MapFileAndEmptyGrids(benchmark::State& state) {
    const std::string path = LevelFile();
    for (auto _ : state) {
        GameFile file;
        file.Open(path, true);
        file.Cache();
        TileGrid tiles;
        CellGrid cells;
        tiles.Make(512, 64, 3);
        cells.Make(512, 64);
        benchmark::DoNotOptimize(cells.items.data());
    }
}
BENCHMARK(BM_MapFileAndEmptyGrids)->Unit(benchmark::kMicrosecond);

// GameMap::LoadFile reading the same file, without making the tile set.
void BM_MapLoadFile(benchmark::State& state) {
    Quiet quiet;
    const std::string path = LevelFile();
    GameMap map(EmptyRules(), EmptyRules());
    map.useTileset = false;
    for (auto _ : state) {
        map.LoadFile(path);
        benchmark::DoNotOptimize(map.cells.items.data());
    }
    state.SetBytesProcessed(state.iterations() * GameFile(path, false).GetSize());
}
BENCHMARK(BM_MapLoadFile)->Unit(benchmark::kMicrosecond);

// The whole construction as a level does it: the tile set's textures made too.
void BM_MapConstruct(benchmark::State& state) {
    Headless headless;
    Quiet quiet;
    const std::string path = LevelFile();
    for (auto _ : state) {
        GameMap map(path, EmptyRules());
        benchmark::DoNotOptimize(map.tileset);
    }
}
BENCHMARK(BM_MapConstruct)->Unit(benchmark::kMillisecond);

// 1,000 animated cells of a 50 x 20 map, their timers spread so that 100 change each frame.
struct AnimatedMap {
    explicit AnimatedMap(const std::string& rules = "1=2,9.5;\n2=1,9.5;\n") {
        Quiet quiet;
        content::MapDescription description = content::MapDescription::Blank(50, 20, 1);
        for (content::MapTileEntry& tile : description.tiles) tile = {1, 0};
        map = new GameMap(WriteFile("animated.ovm", content::WriteMap(description)), WriteFile("animated.txt", rules));
        sheet = cache.make<Sprite>(Sheet().c_str());
        map->tileset->SetSprite(sheet);
        map->RemakeMap();
        for (size_t i = 0; i < map->tiles.items.size(); ++i) map->tiles.items[i].timer = static_cast<float>(i % 10);
    }
    ~AnimatedMap() {
        delete map;
        cache.erase();
    }
    // Four 16 x 16 tiles in a row.
    static std::string Sheet() {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 16, 32, SDL_PIXELFORMAT_RGBA32);
        for (int i = 0; i < 4; ++i) {
            const SDL_Rect tile{i * 16, 0, 16, 16};
            SDL_FillRect(surface, &tile, SDL_MapRGBA(surface->format, 40 * i, 200 - 40 * i, 90, 255));
        }
        const std::string path = "/tmp/tolvanu-bench-animated.bmp";
        SDL_SaveBMP(surface, path.c_str());
        SDL_FreeSurface(surface);
        return path;
    }

    Headless headless;
    GameMap* map = nullptr;
    AssetMannager cache;
    Sprite sheet;
};

void BM_MapUpdate(benchmark::State& state) {
    AnimatedMap animated;
    Quiet quiet;
    for (auto _ : state) animated.map->Update(1);
    SDL_RenderFlush(animated.headless.renderer);
}
BENCHMARK(BM_MapUpdate)->Unit(benchmark::kMicrosecond);

// The same map under 1,000 rules of tile 1: 999 that wait longer than any run, then the
// one that fires, and the rule back. Each cell is listed once per rule of its tile, so its
// timer runs a thousand steps a frame and its tile flips a hundred times.
std::string ThousandRulesOfOneTile() {
    std::string rules;
    for (int i = 0; i < 999; ++i) rules += "1=2," + std::to_string(100000 + i) + ";\n";
    return rules + "1=2,9.5;\n2=1,9.5;\n";
}

void BM_MapUpdateThousandRulesOfOneTile(benchmark::State& state) {
    AnimatedMap animated(ThousandRulesOfOneTile());
    Quiet quiet;
    for (auto _ : state) animated.map->Update(1);
    SDL_RenderFlush(animated.headless.renderer);
}
BENCHMARK(BM_MapUpdateThousandRulesOfOneTile)->Unit(benchmark::kMicrosecond);

// The floor: the 100 direct redraws and one restored target on the same tile set.
void BM_HundredDirectTiles(benchmark::State& state) {
    AnimatedMap animated;
    Quiet quiet;
    SmartTileset* tiles = animated.map->tileset;
    int tile = 1;
    int frame = 0;
    for (auto _ : state) {
        tile = 3 - tile;
        for (int i = frame % 10; i < 1000; i += 10) tiles->SetTileDirect(0, i % 50, i / 50, tile);
        tiles->ResetFocus();
        ++frame;
    }
    SDL_RenderFlush(animated.headless.renderer);
}
BENCHMARK(BM_HundredDirectTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
