#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/utils.h"

// One tile of a tile layer; the timer counts frame-time units since the tile last changed.
struct MapTile {
    uint16_t tile = 0;
    uint16_t extra = 0;
    float timer = 0;
};

// One cell of the collision layer with the properties the file gave it.
struct MapCell {
    uint16_t type = 0;
    uint8_t stringCount = 0;
    uint8_t numberCount = 0;
    std::string strings[4];
    uint16_t numbers[2] = {0, 0};
};

// Tile layers as one flat array: tile (layer, x, y) at (layer * height + y) * width + x.
struct TileGrid {
    // [0] the element count, [1] width, [2] height, [3] layers: the order utils::expander reads.
    unsigned int extents[4] = {0, 0, 0, 0};
    std::vector<MapTile> items;

    void Make(unsigned int width, unsigned int height, unsigned int layers);
    MapTile& At(int layer, int row, int column) {
        return items[utils::expander<3>::expandAdderess(extents, static_cast<unsigned int>(layer), row, column)];
    }
};

// The collision layer as one flat array: cell (x, y) at y * width + x.
struct CellGrid {
    // [0] the element count, [1] width, [2] height.
    unsigned int extents[3] = {0, 0, 0};
    std::vector<MapCell> items;

    void Make(unsigned int width, unsigned int height);
    MapCell& At(int row, int column) {
        return items[utils::expander<2>::expandAdderess(extents, static_cast<unsigned int>(row), column)];
    }
};

// What a map file holds; all empty when the file was refused.
struct MapRecord {
    GenericPoint<int> size{0, 0};
    int layers = 0;
    TileGrid tiles;
    CellGrid cells;
    // Top-left corners of the camera layer's blocking cells, in pixels.
    std::vector<GenericPoint<float>> cameraBlockers;
};

// Reads a map file's bytes into the record, logging as it goes. False, with a log line
// and an empty record, when the header asks for more entries than the bytes can hold.
bool ReadMapBytes(const unsigned char* data, size_t size, MapRecord& map);
