#pragma once

#include <vector>

class TileSet;

// A layered grid of tile numbers (-1 for none) drawn through a tile set, readable
// from a small text file: "W,H,L," then W x H x L values, each followed by a comma,
// layer after layer and row after row, each the tile number plus 1.
class TileMap {
public:
    // No side of a map may be larger.
    static constexpr int kLargestSide = 4096;
    // Nor may it hold more entries (64 MB of them).
    static constexpr long long kMostEntries = 1LL << 24;

    // A map of that size, every entry -1; an empty map, with a log line, for a side that
    // is not positive or too large.
    TileMap(int width, int height, int layers, TileSet* set);
    TileMap(char* path, TileSet* set);

    void Load(char* path);
    void SetTileSet(TileSet* set) { tileSet = set; }
    // The entry of that cell; outside the map a scratch entry of -1 that the map never reads.
    int& At(int x, int y, int layer);
    // The entry's position in items; -1 outside the map.
    int getIndex(int x, int y, int layer) const;
    // (x, y) is the map position drawn at the screen's origin.
    void Render(int x, int y);
    void Render(int x, int y, int layer);

    std::vector<int> items;
    TileSet* tileSet = nullptr;
    int width = 0;
    int height = 0;
    int layers = 0;

private:
    bool Resize(int w, int h, int l);
    int outside = -1;
};
