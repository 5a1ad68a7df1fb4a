#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"
#include "game/level/mapfile.h"
#include "game/level/tilerules.h"

class BlockTileSet;
class SmartTileset;

// A level's map: its tile layers drawn through a tile set, its collision layer, and
// the animation that swaps tile images over time.
class GameMap {
public:
    GameMap(std::string mapFile, std::string animationFile);
    ~GameMap();
    GameMap(const GameMap&) = delete;
    GameMap& operator=(const GameMap&) = delete;

    // Reads the map, hands its camera blockers to the level being loaded and makes the tile set.
    void LoadFile(std::string path);
    // Reads the rules, then lists the tile cells they animate.
    void LoadRule(const std::string& path);
    // Copies every tile into the tile set and has it redraw everything.
    void RemakeMap();
    void Update(float dt);
    void Render(BlockTileSet* blocks, int x, int y, int layer);

    // Turns the collision layer into the level's objects, column by column.
    void CreateThings(std::string bossType, bool actorsOnly, bool skipCreatures);
    // A creature of the mob string at cell (x, y), with that cell's numbers.
    void CreateCreature(int x, int y, std::string mobString);
    void CreateCreatureById(int x, int y, int mobId);

    GenericPoint<int> size{0, 0};
    // Where the level's boss stood when its cell made it: a boss that leaves the map
    // is brought back there.
    GenericPoint<float> bossHome{0, 0};
    bool hasBossHome = false;
    bool useTileset = true;
    SmartTileset* tileset = nullptr;
    std::vector<AnimationRule> rules;
    // x = column, y = row, z = layer; each cell once, in the order of the scan.
    std::vector<GenericPoint3<int>> animatedCells;
    // How often each of those cells is listed: once per rule whose source was its tile
    // at load time. Kept as a count, as a thousand rules of one tile would otherwise
    // list every such cell a thousand times.
    std::vector<int> listings;
    int layers = 0;
    TileGrid tiles;
    CellGrid cells;

private:
    void CollectAnimatedCells();
    void SpawnCell(int x, int y, MapCell& cell, const std::string& bossType, bool actorsOnly, bool skipCreatures);
    void SpawnNamedBlocks(int px, int py, const MapCell& cell);

    TileRuleIndex ruleIndex;
};
