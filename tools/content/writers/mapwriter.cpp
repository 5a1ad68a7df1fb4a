/*
 * Turns a MapDescription into the bytes of a map file: header, tiles, collision cells and, for the
 * newer form, camera entries. WriteMap sends everything through one MapBytes buffer, which also
 * applies the optional cut. The description holds its arrays row by row while the file wants them
 * column by column, so the loops work out an index for each entry. Arrays that are too short are
 * filled up with zero entries.
 */
#include "writers/mapwriter.h"

#include "writers/bytes.h"

namespace content {

namespace {

// The length goes into one byte, so this is the most that byte can express.
constexpr size_t kLongestText = 255;

// Appends the file's bytes up to the cut; the loops ask Full() so that a cut file with
// a huge header is not built whole first.
class MapBytes {
public:
    explicit MapBytes(std::optional<size_t> cut) : limit(cut) {}

    // Without a limit the buffer never counts as full. It may overshoot by the entry being
    // written, and Take trims the excess.
    bool Full() const { return limit && bytes.size() >= *limit; }
    std::string& Out() { return bytes; }
    // Moves the buffer out, so it is the last call on the object.
    std::string Take() {
        if (limit && bytes.size() > *limit) bytes.resize(*limit);
        return std::move(bytes);
    }

private:
    std::optional<size_t> limit;
    std::string bytes;
};

void PutProperty(std::string& out, const MapProperty& property) {
    PutU8(out, property.kind);
    if (property.kind == NumberProperty) {
        PutU32(out, property.number);
    } else if (property.kind == TextProperty) {
        // The length byte and the appended bytes use the same clamped value, so they agree: a
        // 300-byte text is written as 255 and its first 255 bytes.
        const size_t length = property.text.size() < kLongestText ? property.text.size() : kLongestText;
        PutU8(out, static_cast<unsigned>(length));
        out.append(property.text, 0, length);
    }
}

void PutEntry(std::string& out, const MapEntry& entry) {
    PutU16(out, entry.value);
    PutU16(out, static_cast<unsigned>(entry.properties.size()));
    for (const MapProperty& property : entry.properties) PutProperty(out, property);
}

// Entries are stored column by column, rows innermost.
void PutEntries(MapBytes& file, const MapDescription& map, const std::vector<MapEntry>& entries) {
    const MapEntry empty;
    for (unsigned x = 0; x < map.width; ++x)
        for (unsigned y = 0; y < map.height; ++y) {
            if (file.Full()) return;
            // With a width of 3, entry (1, 2) is read from index 2 x 3 + 1 = 7.
            const size_t at = static_cast<size_t>(y) * map.width + x;
            PutEntry(file.Out(), at < entries.size() ? entries[at] : empty);
        }
}

void PutTiles(MapBytes& file, const MapDescription& map) {
    for (unsigned layer = 0; layer < map.layers; ++layer)
        for (unsigned x = 0; x < map.width; ++x)
            for (unsigned y = 0; y < map.height; ++y) {
                if (file.Full()) return;
                const size_t at = (static_cast<size_t>(layer) * map.height + y) * map.width + x;
                const MapTileEntry tile = at < map.tiles.size() ? map.tiles[at] : MapTileEntry{};
                PutU16(file.Out(), tile.tile);
                PutU16(file.Out(), tile.extra);
            }
}

}  // namespace

MapDescription MapDescription::Blank(unsigned width, unsigned height, unsigned layers) {
    MapDescription map;
    map.width = width;
    map.height = height;
    map.layers = layers;
    const size_t cells = static_cast<size_t>(width) * height;
    map.tiles.resize(cells * layers);
    map.cells.resize(cells);
    map.camera.resize(cells);
    return map;
}

std::string WriteMap(const MapDescription& map) {
    MapBytes file(map.cutAt);
    std::string& out = file.Out();
    // A file without the magic, or with version 0 after it, has neither the second reserved field
    // nor the camera section. Both places must test the same flag for the layout to hold together.
    const bool newer = map.magic && map.version != 0;
    if (map.magic) {
        // The header is written without asking Full(); a cut inside it is made by Take, so a cutAt
        // of 3 leaves just "OVM".
        out += "OVM";
        PutU8(out, map.version);
    }
    PutU16(out, map.width);
    PutU16(out, map.height);
    if (newer) PutU16(out, map.reservedAfterHeight);
    PutU16(out, map.layers);
    PutU32(out, map.reservedAfterLayers);
    PutTiles(file, map);
    PutEntries(file, map, map.cells);
    if (newer) PutEntries(file, map, map.camera);
    return file.Take();
}

}  // namespace content
