#include "game/level/mapfile.h"

#include <string_view>

#include "core/console.h"
#include "core/orvik.h"

namespace {
orvik::outstream out;

enum PropertyKind : unsigned { NumberKind = 1, TextKind = 2 };

// A little-endian read cursor; bytes past the end read as 0 and the cursor moves on
// all the same, so a cut file is read to the end of its layout.
class ByteCursor {
public:
    ByteCursor(const unsigned char* bytes, size_t count) : data(bytes), size(count) {}

    unsigned U8() { return at < size ? data[at++] : (++at, 0u); }
    unsigned U16() {
        if (at + 2 <= size) {
            const unsigned value = data[at] | (data[at + 1] << 8);
            at += 2;
            return value;
        }
        const unsigned low = U8();
        return low | (U8() << 8);
    }
    uint32_t U32() {
        const uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    void Skip(size_t count) { at += count; }
    // The bytes from the cursor on; only for reads that a size check has made safe.
    const unsigned char* Here() const { return data + (at < size ? at : size); }
    void Rewind() { at = 0; }
    size_t Left() const { return at < size ? size - at : 0; }
    // The next count bytes as text, cut at the first zero byte (the missing tail reads as zeros).
    std::string_view Text(size_t count) {
        std::string_view text;
        if (at < size) {
            const size_t held = count < size - at ? count : size - at;
            text = std::string_view(reinterpret_cast<const char*>(data + at), held);
            const size_t zero = text.find('\0');
            if (zero != std::string_view::npos) text = text.substr(0, zero);
        }
        at += count;
        return text;
    }

private:
    const unsigned char* data;
    size_t size;
    size_t at = 0;
};

// The first number fills number 0; every later one overwrites number 1.
void AddNumber(MapCell& cell, uint32_t value) {
    const uint16_t kept = static_cast<uint16_t>(value & 0xffff);
    if (cell.numberCount == 0) {
        cell.numberCount = 1;
        cell.numbers[0] = kept;
    } else {
        cell.numbers[1] = kept;
    }
}

// Reads count properties; with no cell (the camera layer) they are read and dropped.
void ReadProperties(ByteCursor& cursor, unsigned count, MapCell* cell) {
    for (unsigned i = 0; i < count; ++i) {
        const unsigned kind = cursor.U8();
        if (kind == NumberKind) {
            const uint32_t value = cursor.U32();
            if (cell != nullptr) AddNumber(*cell, value);
        } else if (kind == TextKind) {
            const std::string_view text = cursor.Text(cursor.U8());
            if (cell != nullptr && cell->stringCount < 4) cell->strings[cell->stringCount++].assign(text);
        } else {
            // Nothing more is read for it: the bytes after it are taken as the next kind.
            out << "[Map] Unknow type " << static_cast<int>(kind) << "\n";
            // Past the end every kind reads as 0 and changes nothing: a cut file would
            // only repeat this line up to 65535 times.
            if (cursor.Left() == 0) return;
        }
    }
}

// The magic is tested a byte at a time; a file without it is read from the start as old.
unsigned ReadVersion(ByteCursor& cursor) {
    if (cursor.U8() == 'O' && cursor.U8() == 'V' && cursor.U8() == 'M') {
        out << "the version is new\n";
        const unsigned version = cursor.U8();
        out << "Map version: " << static_cast<int>(version) << "\n";
        return version;
    }
    cursor.Rewind();
    out << "The version is old\n";
    return 0;
}

// The header's sizes are outside data: each tile and each cell takes at least 4 bytes.
bool FitsInFile(unsigned width, unsigned height, unsigned layers, size_t left) {
    const uint64_t cells = static_cast<uint64_t>(width) * height;
    const uint64_t needed = cells * layers * 4 + cells * 4;
    if (needed <= left) return true;
    out << "[Map] Header asks for " << static_cast<int>(width) << " x " << static_cast<int>(height) << " x "
        << static_cast<int>(layers) << ", more than the file holds; map left empty\n";
    return false;
}

// The file stores each layer column by column, rows innermost. The grid is filled row by
// row, so that its writes run in order; the header check has made sure every tile is there.
void ReadTiles(ByteCursor& cursor, MapRecord& map) {
    // A map of no cells may still claim 65535 rows of 65535 layers: no loop over them.
    if (map.tiles.items.empty()) return;
    const unsigned char* layers = cursor.Here();
    const size_t width = static_cast<size_t>(map.size.x);
    const size_t height = static_cast<size_t>(map.size.y);
    for (int layer = 0; layer < map.layers; ++layer) {
        const unsigned char* columns = layers + static_cast<size_t>(layer) * width * height * 4;
        for (int y = 0; y < map.size.y; ++y) {
            for (int x = 0; x < map.size.x; ++x) {
                const unsigned char* entry = columns + (static_cast<size_t>(x) * height + static_cast<size_t>(y)) * 4;
                MapTile& tile = map.tiles.At(layer, y, x);
                tile.tile = static_cast<uint16_t>(entry[0] | (entry[1] << 8));
                tile.extra = static_cast<uint16_t>(entry[2] | (entry[3] << 8));
            }
        }
    }
    cursor.Skip(static_cast<size_t>(map.layers) * width * height * 4);
}

void ReadCells(ByteCursor& cursor, MapRecord& map) {
    for (int x = 0; x < map.size.x; ++x) {
        for (int y = 0; y < map.size.y; ++y) {
            MapCell& cell = map.cells.At(y, x);
            cell.type = static_cast<uint16_t>(cursor.U16());
            ReadProperties(cursor, cursor.U16(), &cell);
        }
    }
}

void ReadCamera(ByteCursor& cursor, MapRecord& map) {
    for (int x = 0; x < map.size.x; ++x) {
        for (int y = 0; y < map.size.y; ++y) {
            const unsigned blocker = cursor.U16();
            ReadProperties(cursor, cursor.U16(), nullptr);
            if (blocker != 0) map.cameraBlockers.emplace_back(static_cast<float>(16 * x), static_cast<float>(16 * y));
        }
    }
}
}  // namespace

void TileGrid::Make(unsigned int width, unsigned int height, unsigned int layers) {
    extents[1] = width;
    extents[2] = height;
    extents[3] = layers;
    extents[0] = width * height * layers;
    items.assign(extents[0], MapTile{});
}

void CellGrid::Make(unsigned int width, unsigned int height) {
    extents[1] = width;
    extents[2] = height;
    extents[0] = width * height;
    items.clear();
    items.resize(extents[0]);
}

bool ReadMapBytes(const unsigned char* data, size_t size, MapRecord& map) {
    map = MapRecord();
    ByteCursor cursor(data, size);
    const unsigned version = ReadVersion(cursor);
    const unsigned width = cursor.U16();
    const unsigned height = cursor.U16();
    if (version != 0) cursor.Skip(2);
    const unsigned layers = cursor.U16();
    LogTagged("LoadFile", "[Map] Size: %d x %d with %d layers", static_cast<int>(width), static_cast<int>(height),
              static_cast<int>(layers));
    cursor.Skip(4);
    if (!FitsInFile(width, height, layers, cursor.Left())) return false;

    map.size = GenericPoint<int>(static_cast<int>(width), static_cast<int>(height));
    map.layers = static_cast<int>(layers);
    map.tiles.Make(width, height, layers);
    ReadTiles(cursor, map);
    out << "[Map] Loading collision layer\n";
    map.cells.Make(width, height);
    ReadCells(cursor, map);
    if (version != 0) {
        out << "[Map] Loading camera layer\n";
        ReadCamera(cursor, map);
    }
    out << "[Map] Done\n";
    return true;
}
