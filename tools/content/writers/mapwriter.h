#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Map files (.ovm) from a description: every header form, any contents, and files cut
// short, so that tests can make the files the game must cope with.
namespace content {

enum PropertyKind : unsigned { NumberProperty = 1, TextProperty = 2 };

// A number (kind 1, four bytes), a text (kind 2, a length byte and the bytes) or, for
// any other kind, that kind byte alone.
struct MapProperty {
    unsigned kind = NumberProperty;
    uint32_t number = 0;
    std::string text;

    static MapProperty Number(uint32_t value) { return MapProperty{NumberProperty, value, {}}; }
    static MapProperty Text(std::string value) { return MapProperty{TextProperty, 0, std::move(value)}; }
    static MapProperty Raw(unsigned kind) { return MapProperty{kind, 0, {}}; }
    bool operator==(const MapProperty&) const = default;
};

// A collision cell (value = its type) or a camera entry (value = its blocker flag).
struct MapEntry {
    unsigned value = 0;
    std::vector<MapProperty> properties;
    bool operator==(const MapEntry&) const = default;
};

struct MapTileEntry {
    unsigned tile = 0;
    unsigned extra = 0;
    bool operator==(const MapTileEntry&) const = default;
};

struct MapDescription {
    // Without the magic the file is an old one; version 0 after it reads the same way.
    bool magic = true;
    unsigned version = 1;
    unsigned width = 0;
    unsigned height = 0;
    unsigned layers = 0;
    unsigned reservedAfterHeight = 0;  // written only when the version is not 0
    uint32_t reservedAfterLayers = 0;
    // Row by row as the game holds them: tile (layer, x, y) at (layer * height + y) * width
    // + x, cell and camera entry (x, y) at y * width + x. Missing entries are written as zeros.
    std::vector<MapTileEntry> tiles;
    std::vector<MapEntry> cells;
    std::vector<MapEntry> camera;
    // Keep only this many bytes of the file.
    std::optional<size_t> cutAt;

    // A description of that size with every entry empty.
    static MapDescription Blank(unsigned width, unsigned height, unsigned layers);
    MapTileEntry& Tile(unsigned layer, unsigned x, unsigned y) {
        return tiles[(static_cast<size_t>(layer) * height + y) * width + x];
    }
    MapEntry& Cell(unsigned x, unsigned y) { return cells[static_cast<size_t>(y) * width + x]; }
    MapEntry& Camera(unsigned x, unsigned y) { return camera[static_cast<size_t>(y) * width + x]; }
    bool operator==(const MapDescription&) const = default;
};

// The file's bytes; the same description always gives the same bytes.
std::string WriteMap(const MapDescription& map);

}  // namespace content
