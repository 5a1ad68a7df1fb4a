// From a map file's bytes back to its source text.
#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>

#include "writers/maptext.h"

namespace content {

namespace {

// The legend characters in the order a dump hands them out; '.' is kept for the empty
// tile and cell, '#' starts a comment.
constexpr std::string_view kLegendCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$%&'()*+,-/:;<=>?@[\\]^_`{|}~\"";

// Thrown by the cursor's reads and caught in ReadMapFile, so the readers between them need no end
// checks of their own.
struct Truncated {};

// Exact little-endian reads; running past the end is a cut file.
class ExactCursor {
public:
    // Keeps a reference and no copy, so the string must outlive the cursor.
    explicit ExactCursor(const std::string& data) : bytes(data) {}

    unsigned U8() {
        if (at >= bytes.size()) throw Truncated{};
        return static_cast<unsigned char>(bytes[at++]);
    }
    unsigned U16() {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation. Bytes 34 12 in hex give 0x1234.
        const unsigned low = U8();
        return low | (U8() << 8);
    }
    uint32_t U32() {
        const uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    std::string Bytes(size_t count) {
        // The position never passes the size, so the subtraction cannot wrap; adding count to the
        // position instead could overflow.
        if (bytes.size() - at < count) throw Truncated{};
        std::string taken = bytes.substr(at, count);
        at += count;
        return taken;
    }
    size_t Left() const { return bytes.size() - at; }
    // Looks without moving the cursor. On data shorter than the prefix, substr gives what there is
    // and the comparison is simply false.
    bool StartsWith(std::string_view prefix) const {
        return std::string_view(bytes).substr(0, prefix.size()) == prefix;
    }

private:
    const std::string& bytes;
    size_t at = 0;
};

std::string At(unsigned x, unsigned y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// False, with that kind, when an unknown kind makes the rest of the layout a guess.
bool ReadEntry(ExactCursor& cursor, MapEntry& entry, unsigned& unknown) {
    // An entry is a 16-bit value, a 16-bit property count and then the properties, so the smallest
    // one takes 4 bytes. ReadLayout's size check counts on that.
    entry.value = cursor.U16();
    const unsigned count = cursor.U16();
    for (unsigned i = 0; i < count; ++i) {
        MapProperty property;
        property.kind = cursor.U8();
        if (property.kind == NumberProperty) {
            property.number = cursor.U32();
        } else if (property.kind == TextProperty) {
            // The length is a single byte, so a text holds at most 255 bytes.
            property.text = cursor.Bytes(cursor.U8());
        } else {
            unknown = property.kind;
            return false;
        }
        entry.properties.push_back(std::move(property));
    }
    return true;
}

bool ReadEntries(ExactCursor& cursor, MapDescription& map, std::vector<MapEntry>& entries, const char* layer,
                 std::string& why) {
    // The file stores columns, x outside and y inside, while the vector holds rows. In a map 3
    // wide and 2 high the second entry read is (0,1), which goes to index 3.
    for (unsigned x = 0; x < map.width; ++x)
        for (unsigned y = 0; y < map.height; ++y) {
            MapEntry& entry = entries[static_cast<size_t>(y) * map.width + x];
            unsigned unknown = 0;
            if (!ReadEntry(cursor, entry, unknown)) {
                why = std::string(layer) + " entry " + At(x, y) + " has a property of unknown kind " +
                      std::to_string(unknown) + "; the rest cannot be read";
                return false;
            }
        }
    return true;
}

bool ReadLayout(ExactCursor& cursor, MapDescription& map, std::string& why) {
    // Without the three letters the file starts directly with the width, and version 0 is noted
    // for it.
    map.magic = cursor.StartsWith("OVM");
    if (map.magic) {
        cursor.Bytes(3);
        map.version = cursor.U8();
    } else {
        map.version = 0;
    }
    // Only these files have the extra 16-bit field after the height and the camera entries at the
    // end. A file with the letters but version 0 is laid out like an old one from the width on.
    const bool newer = map.magic && map.version != 0;
    const unsigned width = cursor.U16();
    const unsigned height = cursor.U16();
    map.reservedAfterHeight = newer ? cursor.U16() : 0;
    const unsigned layers = cursor.U16();
    map.reservedAfterLayers = cursor.U32();
    const uint64_t cells = static_cast<uint64_t>(width) * height;
    // Checked before the vectors are made, so that a damaged header cannot ask for a huge
    // allocation. Each tile takes 4 bytes and each cell at least 4: 10 by 10 with 2 layers needs
    // 800 + 400 = 1200. The factors are at most 16 bits each, so the 64-bit sum cannot overflow.
    // The camera entries are not counted; if they are cut off, the cursor throws.
    if (cells * layers * 4 + cells * 4 > cursor.Left()) {
        why = "the header asks for more entries than the file holds";
        return false;
    }
    // Only the three vectors are taken from the blank map; assigning it whole would overwrite the
    // header fields already read. A file without camera entries keeps the blank ones.
    MapDescription blank = MapDescription::Blank(width, height, layers);
    map.width = width;
    map.height = height;
    map.layers = layers;
    map.tiles = std::move(blank.tiles);
    map.cells = std::move(blank.cells);
    map.camera = std::move(blank.camera);
    for (unsigned layer = 0; layer < layers; ++layer)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned y = 0; y < height; ++y) {
                MapTileEntry& tile = map.Tile(layer, x, y);
                tile.tile = cursor.U16();
                tile.extra = cursor.U16();
            }
    if (!ReadEntries(cursor, map, map.cells, "collision", why)) return false;
    if (newer && !ReadEntries(cursor, map, map.camera, "camera", why)) return false;
    // Bytes left over have no place in MapDescription, so a dump would lose them without a word.
    if (cursor.Left() != 0) {
        why = std::to_string(cursor.Left()) + " bytes follow the map's layout";
        return false;
    }
    return true;
}

// Legend order: tiles by index then extra value; cells by type, then property by property.
bool TileBefore(const MapTileEntry& a, const MapTileEntry& b) {
    return std::tie(a.tile, a.extra) < std::tie(b.tile, b.extra);
}
// Compares every field that a property gets when it is read, so properties that differ in any of
// them do not count as equal in the legend order.
bool PropertyBefore(const MapProperty& a, const MapProperty& b) {
    return std::tie(a.kind, a.number, a.text) < std::tie(b.kind, b.number, b.text);
}
bool EntryBefore(const MapEntry& a, const MapEntry& b) {
    // With equal values the property lists decide, and a list that is the beginning of another
    // comes first: value 5 without properties stands before value 5 with one.
    if (a.value != b.value) return a.value < b.value;
    return std::lexicographical_compare(a.properties.begin(), a.properties.end(), b.properties.begin(),
                                        b.properties.end(), PropertyBefore);
}
bool IsEmpty(const MapEntry& entry) { return entry.value == 0 && entry.properties.empty(); }

// Up to two numbers first, then texts that a line can hold.
bool Expressible(const MapEntry& cell, std::string& why) {
    int numbers = 0;
    bool texts = false;
    for (const MapProperty& property : cell.properties) {
        if (property.kind == NumberProperty) {
            // Numbers 7 and 9 followed by a text pass; a number after a text fails, and so does a
            // third number.
            if (texts || ++numbers > 2) {
                why = "its numbers do not come first, at most two of them";
                return false;
            }
        } else {
            // The length 3 is given because the set begins with a zero byte, at which a plain
            // literal would end.
            if (property.text.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos) {
                why = "a text holds a zero byte or a line break";
                return false;
            }
            texts = true;
        }
    }
    return true;
}

// A quote or backslash inside the text gets a backslash before it, so the closing quote stays the
// only bare one.
std::string Escaped(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Characters for sorted distinct values; the empty one, when there, takes '.'.
template <class T, class Before>
bool AssignCharacters(const std::vector<T>& values, const T& empty, Before before,
                      std::vector<std::pair<T, char>>& legend, const char* what, std::string& why) {
    std::vector<T> distinct(values);
    // std::unique drops only neighbours that are equal, so the sort must come first. It also gives
    // equal maps the same characters whatever the position of their entries.
    std::sort(distinct.begin(), distinct.end(), before);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    size_t next = 0;
    for (const T& value : distinct) {
        if (value == empty) {
            // The empty value keeps its sorted place in the legend, since CharacterOf searches by
            // that order, and uses up none of the other characters.
            legend.emplace_back(value, '.');
            continue;
        }
        if (next == kLegendCharacters.size()) {
            why = "it has more distinct " + std::string(what) + " than legend characters (" +
                  std::to_string(kLegendCharacters.size()) + ")";
            return false;
        }
        legend.emplace_back(value, kLegendCharacters[next++]);
    }
    return true;
}

template <class T, class Before>
char CharacterOf(const std::vector<std::pair<T, char>>& legend, const T& value, Before before) {
    // A binary search, so before must be the order that the legend was sorted by. The result is
    // used without an end test: the value must be one of those the legend was made from, as it is
    // for both callers.
    const auto found =
        std::lower_bound(legend.begin(), legend.end(), value,
                         [&](const std::pair<T, char>& entry, const T& v) { return before(entry.first, v); });
    return found->second;
}

// Refuses whatever the text has no way to say, so that a dump fails with a reason and does not
// drop data silently.
bool CheckPrintable(const MapDescription& map, std::string& why) {
    if (!map.magic || map.version != 1) {
        why = map.magic ? "it is a version " + std::to_string(map.version) + " file; the text makes version 1"
                        : "it is an old file without a version; the text makes version 1";
        return false;
    }
    if (map.reservedAfterHeight != 0 || map.reservedAfterLayers != 0) {
        why = "its reserved header fields are not zero";
        return false;
    }
    // The two added layers stand for the cells and the camera entries: 100 by 50 with 3 layers
    // counts as 5000 * 5 = 25000.
    if (static_cast<size_t>(map.width) * map.height * (map.layers + size_t{2}) > kLargestTextMap) {
        why = "it is larger than the text takes";
        return false;
    }
    for (unsigned y = 0; y < map.height; ++y)
        for (unsigned x = 0; x < map.width; ++x) {
            const MapEntry& camera = map.camera[static_cast<size_t>(y) * map.width + x];
            // The camera section has one of two characters per entry, so a greater value or a
            // property would be lost.
            if (camera.value > 1 || !camera.properties.empty()) {
                why = "camera entry " + At(x, y) + " is not a plain 0 or 1";
                return false;
            }
            std::string reason;
            if (!Expressible(map.cells[static_cast<size_t>(y) * map.width + x], reason)) {
                why = "cell " + At(x, y) + ": " + reason;
                return false;
            }
        }
    return true;
}

}  // namespace

bool ReadMapFile(const std::string& bytes, MapDescription& map, std::string& why) {
    // Clears whatever an earlier read left in the caller's map. After a false return the map may
    // be partly filled and is not to be used.
    map = MapDescription();
    ExactCursor cursor(bytes);
    try {
        return ReadLayout(cursor, map, why);
    } catch (const Truncated&) {
        why = "the file ends inside its layout";
        return false;
    }
}

bool PrintMapText(const MapDescription& map, std::string& text, std::string& why) {
    // All refusals come before the first assignment to text, so on failure the caller's string is
    // unchanged.
    if (!CheckPrintable(map, why)) return false;
    // Two separate legends, so the same character may stand for a tile in the layers and for
    // something else among the objects.
    std::vector<std::pair<MapTileEntry, char>> tileLegend;
    std::vector<std::pair<MapEntry, char>> thingLegend;
    if (!AssignCharacters(map.tiles, MapTileEntry{}, TileBefore, tileLegend, "tiles", why)) return false;
    if (!AssignCharacters(map.cells, MapEntry{}, EntryBefore, thingLegend, "cells", why)) return false;

    text = "size " + std::to_string(map.width) + " " + std::to_string(map.height) + "\n";
    text += "layers " + std::to_string(map.layers) + "\n";
    if (!tileLegend.empty()) {
        text += "\ntiles\n";
        for (const auto& [tile, c] : tileLegend) {
            text += std::string(1, c) + " = " + std::to_string(tile.tile);
            // A zero extra value is left out: tile 12 prints as "a = 12", and with extra 3 as "a =
            // 12 3".
            if (tile.extra != 0) text += " " + std::to_string(tile.extra);
            text += "\n";
        }
    }
    for (unsigned layer = 0; layer < map.layers; ++layer) {
        text += "\nlayer " + std::to_string(layer) + "\n";
        // Rows go outside here, unlike in the file, so that the text looks like the map.
        for (unsigned y = 0; y < map.height; ++y) {
            for (unsigned x = 0; x < map.width; ++x) {
                // Layers lie one after another, each row by row. At 10 by 5, layer 1, x 3, y 2 is
                // index (1 * 5 + 2) * 10 + 3 = 73.
                const MapTileEntry& tile = map.tiles[(static_cast<size_t>(layer) * map.height + y) * map.width + x];
                text += CharacterOf(tileLegend, tile, TileBefore);
            }
            text += "\n";
        }
    }
    // When every cell is empty, both the things and the objects sections are left out.
    const bool anyThing =
        std::any_of(map.cells.begin(), map.cells.end(), [](const MapEntry& e) { return !IsEmpty(e); });
    if (anyThing) {
        text += "\nthings\n";
        for (const auto& [entry, c] : thingLegend) {
            // The empty cell's '.' gets no line among the things, though the objects grid below
            // uses it.
            if (c == '.') continue;
            text += std::string(1, c) + " = " + std::to_string(entry.value);
            for (const MapProperty& property : entry.properties)
                text +=
                    " " + (property.kind == NumberProperty ? std::to_string(property.number) : Escaped(property.text));
            text += "\n";
        }
        text += "\nobjects\n";
        for (unsigned y = 0; y < map.height; ++y) {
            for (unsigned x = 0; x < map.width; ++x)
                text += CharacterOf(thingLegend, map.cells[static_cast<size_t>(y) * map.width + x], EntryBefore);
            text += "\n";
        }
    }
    // The section appears only when some entry is set. CheckPrintable has limited the values to 0
    // and 1, so the two characters lose nothing.
    const bool anyBlocker =
        std::any_of(map.camera.begin(), map.camera.end(), [](const MapEntry& e) { return e.value != 0; });
    if (anyBlocker) {
        text += "\ncamera\n";
        for (unsigned y = 0; y < map.height; ++y) {
            for (unsigned x = 0; x < map.width; ++x)
                text += map.camera[static_cast<size_t>(y) * map.width + x].value != 0 ? '#' : '.';
            text += "\n";
        }
    }
    return true;
}

}  // namespace content
