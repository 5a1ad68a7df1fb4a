/*
 * Reads a layered tile grid from text and draws it through the tile set. Both constructors end in
 * Resize, directly or through Load, so the sides and the length of items change together and an
 * index from getIndex fits. The tile set is only pointed to, so it must outlive its use here.
 */
#include "graphics/tilemap.h"

#include <cstdio>

#include "core/console.h"
#include "graphics/blocktileset.h"

TileMap::TileMap(int w, int h, int l, TileSet* set) : tileSet(set) { Resize(w, h, l); }

TileMap::TileMap(char* path, TileSet* set) : tileSet(set) { Load(path); }

// The one place that checks a map's size: every other operation trusts items.
bool TileMap::Resize(int w, int h, int l) {
    // The sides are tested first, so the product is at most 2^36 and cannot overflow; the entry
    // limit then keeps each index within an int.
    const bool sane = w > 0 && h > 0 && l > 0 && w <= kLargestSide && h <= kLargestSide && l <= kLargestSide &&
                      static_cast<long long>(w) * h * l <= kMostEntries;
    items.clear();
    if (!sane) {
        LogTagged("TileMap", "Refused a tile map of %d x %d tiles in %d layers", w, h, l);
        width = height = layers = 0;
        return false;
    }
    width = w;
    height = h;
    layers = l;
    items.assign(static_cast<size_t>(w) * h * l, -1);
    return true;
}

void TileMap::Load(char* path) {
    std::FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    // A file that won't open leaves the present map untouched, while a bad header empties it
    // through Resize(0, 0, 0).
    if (file == nullptr) {
        std::printf("Cannot load %s\n", path != nullptr ? path : "(null)");
        return;
    }
    int w = 0, h = 0, l = 0;
    if (std::fscanf(file, "%d,%d,%d,", &w, &h, &l) != 3) w = h = l = 0;
    std::printf("%d,%d,%d,\n", w, h, l);
    if (Resize(w, h, l)) {
        // A value that cannot be read leaves -1, lowered like the others to -2.
        for (int layer = 0; layer < layers; ++layer)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    int& entry = items[static_cast<size_t>(getIndex(x, y, layer))];
                    if (std::fscanf(file, "%d,", &entry) != 1) entry = -1;
                    // A stored 0 becomes -1, no tile, and a stored 1 becomes tile 0.
                    --entry;
                }
    }
    std::fclose(file);
}

int TileMap::getIndex(int x, int y, int layer) const {
    if (x < 0 || y < 0 || layer < 0 || x >= width || y >= height || layer >= layers) return -1;
    // In a map 10 wide and 5 high, cell (3, 2) of layer 1 is 10 * (2 + 1 * 5) + 3 = 73.
    return width * (y + layer * height) + x;
}

int& TileMap::At(int x, int y, int layer) {
    const int index = getIndex(x, y, layer);
    if (index < 0) {
        // Reset on each miss, because an earlier caller may have written through the reference.
        outside = -1;
        return outside;
    }
    return items[static_cast<size_t>(index)];
}

void TileMap::Render(int x, int y) {
    for (int layer = 0; layer < layers; ++layer) Render(x, y, layer);
}

// Column by column, each column top to bottom; -1 is passed on and the set ignores it.
void TileMap::Render(int x, int y, int layer) {
    if (tileSet == nullptr || layer < 0 || layer >= layers) return;
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            tileSet->Render(items[static_cast<size_t>(getIndex(c, r, layer))], c * tileSet->width - x,
                            r * tileSet->height - y);
}
