// The level's map: reading map files of every form, the animation rules, and drawing
// changed tiles into the layer textures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "graphics/assetmanager.h"
#include "graphics/smarttileset.h"
#include "resources/gamefile.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"
#include "writers/bytes.h"
#include "writers/mapwriter.h"

using content::MapDescription;
using content::MapProperty;

namespace {

// A level that only has to exist: the map hands its camera blockers to it.
using Level = GameLevel;

// Map files are written into a folder of their own; an empty rule file goes with them.
class MapFiles {
public:
    // The file name is fixed, so a second call replaces the first file. A test may do that once
    // the first map has been read, as the test of a second map does.
    std::string Map(const std::string& bytes) const { return folder.Write("map.ovm", bytes); }
    std::string Rules(const std::string& text) const { return folder.Write("rules.txt", text); }
    std::string NoRules() const { return Rules(""); }

    testkit::TempFolder folder;
};

// Probes are written layer, x, y, while the arrays are read as At(layer, y, x). The checks swap
// the two, so keep this order when adding a probe.
struct TileProbe {
    int layer, x, y;
    unsigned tile, extra;
};

// The length of strings is also the expected string count. n0 and n1 are checked whatever
// numberCount says, because the second number can be filled while the count stays 1.
struct CellProbe {
    int x, y;
    unsigned type;
    std::vector<std::string> strings;
    unsigned numberCount;
    unsigned n0, n1;
};

// The last entry of lines has a second job: a case whose lines end in kDone expects the map to
// have a tile set, and any other ending expects none. Put kDone last in a case that is read to its
// end.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;   // logged in this order
    std::vector<std::string> absent;  // never logged
    GenericPoint<int> size;
    int layers;
    std::vector<TileProbe> tiles;
    std::vector<CellProbe> cells;
    std::vector<GenericPoint<float>> blockers;
};

// 2 x 3, one layer, in file order: tiles 0..5 (extra 10..15), cell types 20..25.
std::string ColumnMajorFile() {
    std::string bytes;
    content::PutU16(bytes, 2);
    content::PutU16(bytes, 3);
    content::PutU16(bytes, 1);
    content::PutU32(bytes, 0);
    // With a height of 3, entry i belongs to x = i / 3 and y = i % 3, so entry 3 is the top of the
    // second column. A reader going row by row would put it at (1, 1). The extra numbers run from
    // 10 to tell them from the tiles.
    for (unsigned i = 0; i < 6; ++i) {
        content::PutU16(bytes, i);
        content::PutU16(bytes, 10 + i);
    }
    for (unsigned i = 0; i < 6; ++i) {
        content::PutU16(bytes, 20 + i);
        content::PutU16(bytes, 0);
    }
    return bytes;
}

// Camera-like bytes after the cells, which only newer files have.
const std::string kCameraTail("\x01\x00\x00\x00\x01\x00\x00\x00", 8);

// Both old forms use this map with the camera-like tail behind it. The one tile and one cell that
// are not zero sit off the diagonal or next to an untouched entry, and the tail must be left
// unread.
MapDescription Small(bool magic, unsigned version) {
    MapDescription map = MapDescription::Blank(3, 2, 1);
    map.magic = magic;
    map.version = version;
    map.Tile(0, 1, 1) = {7, 9};
    map.Cell(2, 0).value = 9;
    return map;
}

// Camera layer: properties on an open entry, a blocker flagged 1 at (0,1) and one
// flagged 0x0100 at (3,2); reserved fields that are not zero.
MapDescription WithCamera(unsigned version) {
    MapDescription map = MapDescription::Blank(4, 3, 2);
    map.version = version;
    // Neither reserved field may be mistaken for a neighbour. If the one after the height were
    // read as the layer count, the map would have 0x4d4d layers and be refused instead of having
    // 2.
    map.reservedAfterHeight = 0x4d4d;
    map.reservedAfterLayers = 0xffffffff;
    map.Tile(1, 3, 2) = {42, 1};
    // This entry's value is 0, so it makes no blocker, but its properties must be read past or the
    // entries after it fall out of step.
    map.Camera(0, 0).properties = {MapProperty::Number(3), MapProperty::Text("cam")};
    map.Camera(0, 1).value = 1;
    // The flag sits in the high byte, so testing only the low byte would miss it. Blockers are in
    // pixels: cell (3, 2) becomes (48, 32).
    map.Camera(3, 2).value = 0x0100;
    map.Cell(3, 2).value = 11;
    return map;
}

// An old file whose width and height bytes spell "OVM" and a version of 1: read as new.
std::string OldFileSpellingTheMagic() {
    std::string bytes;
    // Read as an old file, these two numbers would be a width of 0x564F = 22095 and a height of
    // 0x014D = 333. The bytes that follow are laid out for the new form, with no layers, one cell
    // of type 5 and one camera entry with flag 1.
    content::PutU16(bytes, 'O' | ('V' << 8));
    content::PutU16(bytes, 'M' | (1 << 8));
    for (unsigned value : {1u, 1u, 0u, 0u}) content::PutU16(bytes, value);  // new W, H, reserved, L
    content::PutU32(bytes, 0);
    for (unsigned value : {5u, 0u, 1u, 0u}) content::PutU16(bytes, value);  // cell, camera entry
    return bytes;
}

MapDescription Properties(std::vector<MapProperty> properties) {
    // With no layers there are no tile bytes, so the cell's properties come right after the
    // header.
    MapDescription map = MapDescription::Blank(1, 2, 0);
    map.Cell(0, 0) = {4, std::move(properties)};
    map.Cell(0, 1).value = 8;  // read in step after the properties
    return map;
}

// An unknown kind takes one byte: the byte its writer meant as its payload is read as
// the start of the next cell.
std::string UnknownKindFile() {
    std::string bytes;
    for (unsigned value : {1u, 2u, 0u}) content::PutU16(bytes, value);
    content::PutU32(bytes, 0);
    // Cell type 1 with one property follows, then kind 200 and its byte 7. Only the kind is
    // consumed, so the next cell takes 07 03 as its type, 0x0307, and the two zero bytes after it
    // as its property count.
    for (unsigned value : {1u, 1u}) content::PutU16(bytes, value);
    content::PutU8(bytes, 200);
    content::PutU8(bytes, 7);
    for (unsigned value : {3u, 0u}) content::PutU16(bytes, value);
    return bytes;
}

// Cut inside the last cell's text: the tail reads as zeros and there is no camera layer.
std::string CutFile() {
    // The tiles are all 7 with extra 7, so that the part before the cut can be told from the zeros
    // after it.
    MapDescription map = MapDescription::Blank(2, 2, 1);
    for (unsigned x = 0; x < 2; ++x)
        for (unsigned y = 0; y < 2; ++y) map.Tile(0, x, y) = {7, 7};
    map.Cell(0, 0) = {4, {MapProperty::Number(9)}};
    map.Cell(1, 1) = {12, {MapProperty::Text("hello")}};
    map.Camera(1, 1).value = 1;
    std::string bytes = content::WriteMap(map);
    const size_t text = bytes.find("hello");
    // The text announces 5 bytes and only "he" is left. The other three read as zero, and as a
    // text ends at a zero byte the cell holds "he". The camera flag set above lies beyond the cut,
    // so no blocker comes of it.
    return bytes.substr(0, text + 2);
}

// A 2 x 2 x 1 file holding exactly the 32 bytes its entries need, or one byte less.
std::string Fitting(bool oneShort) {
    // Four tiles and four cells take 4 bytes each: 16 + 16 = 32 bytes after the header. This pins
    // the size check to the exact limit, where the full file is read and one byte less is refused.
    MapDescription map = MapDescription::Blank(2, 2, 1);
    map.magic = false;
    map.Tile(0, 1, 1) = {3, 0};
    std::string bytes = content::WriteMap(map);
    if (oneShort) bytes.pop_back();
    return bytes;
}

MapDescription Absurd() {
    MapDescription map;
    // The three sizes multiply to about 2.8e14 tiles, far past 32 bits, so the header has to be
    // weighed against the file's length before it is believed.
    map.width = map.height = map.layers = 65535;
    map.cutAt = 16;
    return map;
}

// This line appears only when a map was read to its end, so the refused cases list it as absent.
const std::string kDone = "[Map] Done";
const std::string kCamera = "[Map] Loading camera layer";
const std::string kCollision = "[Map] Loading collision layer";

// The expected values follow the fields of ReadCase: lines, absent lines, size, layers, tiles,
// cells, blockers. In a cell the numbers after the strings are the count, number 0 and number 1.
std::vector<ReadCase> ReadCases() {
    // In the case of the numbers 5, 6 and 7, the 5 goes to number 0 and sets the count to 1; 6 and
    // then 7 go to number 1 without raising it, giving 1, 5, 7. In the case of five texts, "e" has
    // no slot but is still read past, so the number 2 behind it arrives.
    return {
        {"old file",
         content::WriteMap(Small(false, 0)) + kCameraTail,
         {"The version is old", "[LoadFile] [Map] Size: 3 x 2 with 1 layers", kCollision, kDone},
         {kCamera, "the version is new"},
         {3, 2},
         1,
         {{0, 1, 1, 7, 9}, {0, 0, 0, 0, 0}},
         {{2, 0, 9, {}, 0, 0, 0}},
         {}},
        {"OVM with version 0 reads as old",
         content::WriteMap(Small(true, 0)) + kCameraTail,
         {"the version is new", "Map version: 0", "[LoadFile] [Map] Size: 3 x 2 with 1 layers", kCollision, kDone},
         {kCamera, "The version is old"},
         {3, 2},
         1,
         {{0, 1, 1, 7, 9}},
         {{2, 0, 9, {}, 0, 0, 0}},
         {}},
        {"version 1: reserved field skipped, camera layer read",
         content::WriteMap(WithCamera(1)),
         {"the version is new", "Map version: 1", "[LoadFile] [Map] Size: 4 x 3 with 2 layers", kCollision, kCamera,
          kDone},
         {},
         {4, 3},
         2,
         {{1, 3, 2, 42, 1}},
         {{3, 2, 11, {}, 0, 0, 0}},
         {{0, 16}, {48, 32}}},
        {"any other version reads as version 1",
         content::WriteMap(WithCamera(200)),
         {"Map version: 200", kCamera, kDone},
         {},
         {4, 3},
         2,
         {{1, 3, 2, 42, 1}},
         {{3, 2, 11, {}, 0, 0, 0}},
         {{0, 16}, {48, 32}}},
        {"old file starting with OVM is taken as new",
         OldFileSpellingTheMagic(),
         {"the version is new", "Map version: 1", kCamera, kDone},
         {},
         {1, 1},
         0,
         {},
         {{0, 0, 5, {}, 0, 0, 0}},
         {{0, 0}}},
        {"entries are stored column by column",
         ColumnMajorFile(),
         {kDone},
         {},
         {2, 3},
         1,
         {{0, 0, 0, 0, 10}, {0, 0, 1, 1, 11}, {0, 0, 2, 2, 12}, {0, 1, 0, 3, 13}, {0, 1, 2, 5, 15}},
         {{0, 1, 21, {}, 0, 0, 0}, {1, 0, 23, {}, 0, 0, 0}},
         {}},
        {"first number fills number 0, later ones overwrite number 1",
         content::WriteMap(Properties({MapProperty::Number(5), MapProperty::Number(6), MapProperty::Number(7)})),
         {kDone},
         {},
         {1, 2},
         0,
         {},
         {{0, 0, 4, {}, 1, 5, 7}, {0, 1, 8, {}, 0, 0, 0}},
         {}},
        {"numbers keep their low 16 bits",
         content::WriteMap(Properties({MapProperty::Number(0x00120034), MapProperty::Number(0xffff0001)})),
         {kDone},
         {},
         {1, 2},
         0,
         {},
         {{0, 0, 4, {}, 1, 0x34, 1}},
         {}},
        {"a fifth text is dropped",
         content::WriteMap(Properties({MapProperty::Text("a"), MapProperty::Text("b"), MapProperty::Text("c"),
                                       MapProperty::Text("d"), MapProperty::Text("e"), MapProperty::Number(2)})),
         {kDone},
         {},
         {1, 2},
         0,
         {},
         {{0, 0, 4, {"a", "b", "c", "d"}, 1, 2, 0}, {0, 1, 8, {}, 0, 0, 0}},
         {}},
        {"a text of length 0 takes a slot",
         content::WriteMap(Properties({MapProperty::Text(""), MapProperty::Text("x")})),
         {kDone},
         {},
         {1, 2},
         0,
         {},
         {{0, 0, 4, {"", "x"}, 0, 0, 0}},
         {}},
        {"a text is cut at a zero byte",
         content::WriteMap(
             Properties({MapProperty::Text(std::string("ab\0cd", 5)), MapProperty::Text("longer than sixteen bytes")})),
         {kDone},
         {},
         {1, 2},
         0,
         {},
         {{0, 0, 4, {"ab", "longer than sixteen bytes"}, 0, 0, 0}, {0, 1, 8, {}, 0, 0, 0}},
         {}},
        {"an unknown kind is reported and the rest is read out of step",
         UnknownKindFile(),
         {"[Map] Unknow type 200", kDone},
         {},
         {1, 2},
         0,
         {},
         {{0, 0, 1, {}, 0, 0, 0}, {0, 1, 0x0307, {}, 0, 0, 0}},
         {}},
        {"a cut file reads zeros where it ends",
         CutFile(),
         {kCamera, kDone},
         {},
         {2, 2},
         1,
         {{0, 1, 1, 7, 7}},
         {{0, 0, 4, {}, 1, 9, 0}, {1, 1, 12, {"he"}, 0, 0, 0}},
         {}},
        {"a file holding exactly what its header needs",
         Fitting(false),
         {kDone},
         {},
         {2, 2},
         1,
         {{0, 1, 1, 3, 0}},
         {},
         {}},
        {"a file one byte short of what its header needs",
         Fitting(true),
         {"[Map] Header asks for 2 x 2 x 1, more than the file holds; map left empty"},
         {kCollision, kDone},
         {0, 0},
         0,
         {},
         {},
         {}},
        {"an absurd header is refused",
         content::WriteMap(Absurd()),
         {"[LoadFile] [Map] Size: 65535 x 65535 with 65535 layers",
          "[Map] Header asks for 65535 x 65535 x 65535, more than the file holds; map left empty"},
         {kCollision, kDone},
         {0, 0},
         0,
         {},
         {},
         {}},
    };
}

TEST(GameMapRead, EveryFormOfMapFile) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        MapFiles files;
        Level level;
        level.cameraBlockers.emplace_back(-1.0f, -1.0f);  // the map adds to what the level has
        // The map hands over its blockers while it is being constructed, so the instance has to be
        // set before that line. It is cleared straight afterwards because the level is a local,
        // and a failing ASSERT below would leave the static pointing at it.
        GameLevel::instance = &level;
        testkit::LogCapture log;
        GameMap map(files.Map(c.bytes), files.NoRules());
        GameLevel::instance = nullptr;

        std::string missing;
        EXPECT_TRUE(testkit::InOrder(log.Lines(), c.lines, &missing)) << "not logged: " << missing;
        for (const std::string& line : c.absent) EXPECT_FALSE(log.Has(line)) << line;
        EXPECT_EQ(map.size, c.size);
        EXPECT_EQ(map.layers, c.layers);
        // Both arrays must match the header exactly. For the refused files the expected size is 0
        // x 0, so nothing may be left allocated.
        EXPECT_EQ(map.tiles.items.size(), static_cast<size_t>(c.size.x * c.size.y * c.layers));
        EXPECT_EQ(map.cells.items.size(), static_cast<size_t>(c.size.x * c.size.y));
        for (const TileProbe& t : c.tiles) {
            const MapTile& tile = map.tiles.At(t.layer, t.y, t.x);
            EXPECT_EQ(unsigned{tile.tile}, t.tile) << "tile " << t.layer << "," << t.x << "," << t.y;
            EXPECT_EQ(unsigned{tile.extra}, t.extra) << "tile " << t.layer << "," << t.x << "," << t.y;
            EXPECT_EQ(tile.timer, 0.0f);
        }
        for (const CellProbe& p : c.cells) {
            const MapCell& cell = map.cells.At(p.y, p.x);
            EXPECT_EQ(unsigned{cell.type}, p.type) << "cell " << p.x << "," << p.y;
            // The strings are compared slot by slot below, and the slots past the count must be
            // empty as well.
            ASSERT_EQ(size_t{cell.stringCount}, p.strings.size()) << "cell " << p.x << "," << p.y;
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(cell.strings[i], i < p.strings.size() ? p.strings[i] : "") << "string " << i;
            EXPECT_EQ(unsigned{cell.numberCount}, p.numberCount);
            EXPECT_EQ(unsigned{cell.numbers[0]}, p.n0);
            EXPECT_EQ(unsigned{cell.numbers[1]}, p.n1);
        }
        // The blocker put in before the read must still be first, followed by the map's own in
        // file order.
        std::vector<GenericPoint<float>> blockers{{-1.0f, -1.0f}};
        blockers.insert(blockers.end(), c.blockers.begin(), c.blockers.end());
        EXPECT_EQ(level.cameraBlockers, blockers);
        // Only a map that was read gets a tile set.
        EXPECT_EQ(map.tileset != nullptr, c.lines.back() == kDone);
    }
}

TEST(GameMapRead, AMissingFileIsReportedAndLeavesTheMapEmpty) {
    MapFiles files;
    Level level;
    GameLevel::instance = &level;
    testkit::LogCapture log;
    GameMap map(files.folder.File("nowhere.ovm"), files.NoRules());
    GameLevel::instance = nullptr;
    EXPECT_TRUE(log.Mentions("Cannot locate "));
    EXPECT_TRUE(log.Mentions("nowhere.ovm"));
    // A file that cannot be found gives only the loader's message; the map reader must not go on
    // to log a size of its own.
    EXPECT_FALSE(log.Mentions("[Map]"));
    EXPECT_EQ(map.size, GenericPoint<int>(0, 0));
    EXPECT_EQ(map.layers, 0);
    EXPECT_TRUE(map.tiles.items.empty());
    EXPECT_TRUE(map.cells.items.empty());
    EXPECT_EQ(map.tileset, nullptr);
    EXPECT_TRUE(level.cameraBlockers.empty());
    // A map without tiles or a tile set must take the whole cycle of calls, here even with no
    // block tile set, and do nothing.
    map.RemakeMap();
    map.Update(1);
    map.Render(nullptr, 0, 0, 0);
}

// Sparse, so the size is there while the disk stays empty. A file over the read cap is
// not read at all, whole or byte by byte: a map is left as a missing one, a rule file
// gives no rules, and the other file is read as always.
TEST(GameMapRead, AFileOverTheReadCapIsLeftAsAMissingOne) {
    struct Case {
        const char* what;
        bool bigMap;
    };
    // One file is oversized in each round and the other stays valid, so each failure is seen apart
    // from the other.
    for (const Case& c : {Case{"the rule file", false}, Case{"the map", true}}) {
        SCOPED_TRACE(c.what);
        MapFiles files;
        const std::string map = files.Map(content::WriteMap(WithCamera(1)));
        const std::string rules = files.Rules("0=1,1;\n");
        // The file grows to one byte past the cap, 2^28 + 1 = 268435457, the number the log line
        // must show. The bytes written before stay at its head, so a reader that ignored the cap
        // would find a valid map or rule there.
        std::filesystem::resize_file(c.bigMap ? map : rules, static_cast<uintmax_t>(kMostBytesInMemory) + 1);
        Level level;
        GameLevel::instance = &level;
        testkit::LogCapture log;
        GameMap read(map, rules);
        GameLevel::instance = nullptr;
        EXPECT_EQ(log.CountMentions("[FitsInMemory] Refusing to read the file whole: 268435457 bytes"), 1);
        EXPECT_EQ(log.Has(kDone), !c.bigMap);
        EXPECT_EQ(read.size, c.bigMap ? GenericPoint<int>(0, 0) : GenericPoint<int>(4, 3));
        EXPECT_EQ(read.tiles.items.empty(), c.bigMap);
        EXPECT_EQ(read.tileset == nullptr, c.bigMap);
        EXPECT_EQ(level.cameraBlockers.empty(), c.bigMap);
        // The rule file is read even when the map was refused, and its one rule is kept. No cell
        // is animated in either round: one has no rules, the other has no cells.
        EXPECT_EQ(read.rules.size(), c.bigMap ? 1u : 0u);
        EXPECT_TRUE(read.animatedCells.empty());
    }
}

// The missing properties of a cut file all read as kind 0; one line says so.
TEST(GameMapRead, PropertiesCutOffAreReportedOnce) {
    std::string bytes;
    // The first five numbers are the header of an old file of 1 x 1 with no layers, the last two
    // of them its four spare bytes. Then come a cell of type 3 and a promise of 65535 properties,
    // where the file ends. Without the limit on reporting, that would be 65535 lines.
    for (unsigned value : {1u, 1u, 0u, 0u, 0u, 3u, 65535u}) content::PutU16(bytes, value);
    MapFiles files;
    testkit::LogCapture log;
    GameMap map(files.Map(bytes), files.NoRules());
    EXPECT_EQ(log.Count("[Map] Unknow type 0"), 1);
    EXPECT_TRUE(log.Has(kDone));
    EXPECT_EQ(map.cells.At(0, 0).type, 3);
    EXPECT_EQ(map.cells.At(0, 0).numberCount, 0);
}

// No cells, yet 65535 rows of 65535 layers: nothing walks those rows and layers.
TEST(GameMapRead, AMapOfNoCellsTakesAnyOtherSize) {
    MapDescription description;
    description.magic = false;
    // The width stays 0, so the file needs no entries and passes the size check although the other
    // two sizes are at their largest.
    description.height = description.layers = 65535;
    MapFiles files;
    GameMap map(files.Map(content::WriteMap(description)), files.Rules("0=1,1;\n"));
    EXPECT_EQ(map.size, GenericPoint<int>(0, 65535));
    EXPECT_EQ(map.layers, 65535);
    EXPECT_TRUE(map.tiles.items.empty());
    EXPECT_TRUE(map.animatedCells.empty());
    // There is a tile set object but nothing in it to draw on, so the two calls below must cope
    // with one that is not ready.
    ASSERT_NE(map.tileset, nullptr);
    EXPECT_FALSE(map.tileset->IsReady());
    map.RemakeMap();
    map.Update(1);
}

// Each tile of the file becomes 1 KB of texture: a map of 5 MB whose layers would take
// more than a gigabyte keeps its cells and is not drawn.
TEST(GameMapRead, AMapWhoseTileSetWouldTakeGigabytesIsNotDrawn) {
    // 64 * 64 * 300 is 1228800 tiles. At 4 bytes each the file is about 5 MB and truly holds what
    // its header asks for, so the size check lets it through and only the limit on textures stops
    // it.
    MapDescription description = MapDescription::Blank(64, 64, 300);
    description.Cell(0, 0).value = 9;
    MapFiles files;
    testkit::LogCapture log;
    GameMap map(files.Map(content::WriteMap(description)), files.NoRules());
    EXPECT_TRUE(
        log.Has("[LoadFile] [Map] 300 layers of 64 x 64 tiles would need 1200 MB of textures; the map is not drawn"));
    EXPECT_EQ(map.tileset, nullptr);
    EXPECT_EQ(map.cells.At(0, 0).type, 9);
    // A map with cells but no tile set is a different state from an empty one, and these calls
    // must accept it too.
    map.RemakeMap();
    map.Update(1);
    map.Render(nullptr, 0, 0, 0);
}

TEST(GameMapRead, WithoutALevelTheBlockersGoNowhere) {
    MapFiles files;
    // Set explicitly, since another test may have left a level here. The file does contain two
    // blockers, so the map really reaches the point where it would hand them over.
    GameLevel::instance = nullptr;
    GameMap map(files.Map(content::WriteMap(WithCamera(1))), files.NoRules());
    EXPECT_EQ(map.size, GenericPoint<int>(4, 3));
    EXPECT_EQ(map.tiles.At(1, 2, 3).tile, 42);
}

// Rule files as the rule reader sees them.
TEST(GameMapRules, RuleLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<AnimationRule> rules;
    };
    // The form is source, '=', target, ',', time, and anything after that up to the line feed is
    // ignored. "1=2" has only three characters and is dropped for its length, and "inf" does not
    // count as a time. In each mixed text a good last line shows that a bad one costs only itself.
    const Case cases[] = {
        {"one rule", "12=13,2.5;\n", {{12, 13, 2.5f}}},
        {"no final line feed: no rule", "12=13,2.5;", {}},
        {"the last line needs its line feed", "1=2,3;\n4=5,6;", {{1, 2, 3}}},
        {"carriage returns dropped", "1=2,10;\r\n1=3,4;\r\n", {{1, 2, 10}, {1, 3, 4}}},
        {"blanks before numbers, anything after them", " 5 = 6 , 1.5 ; a torch\n", {{5, 6, 1.5f}}},
        {"signs and a bare fraction", "-3=+4,.5;\n", {{-3, 4, 0.5f}}},
        {"an exponent", "9=10,1e1;\n", {{9, 10, 10}}},
        {"a field without a number skips its line",
         "x=2,1;\n3=y,1;\n3=4,z;\n3=4,;\n3=4,inf;\n3,4=1;\n7=8,1;\n",
         {{7, 8, 1}}},
        {"lines under four characters are skipped", "a\n12\n1=2\n\n7=8,1;\n", {{7, 8, 1}}},
        {"the ';' may be missing", "7=8,1.5\n", {{7, 8, 1.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFiles files;
        // The map is built without rules before the capture starts, so the log holds only what
        // LoadRule itself writes and the rule list only what it adds.
        GameMap map(files.Map(content::WriteMap(MapDescription::Blank(1, 1, 1))), files.NoRules());
        testkit::LogCapture log;
        map.LoadRule(files.Rules(c.text));
        EXPECT_TRUE(log.Lines().empty()) << "the rule reader reports nothing";
        ASSERT_EQ(map.rules.size(), c.rules.size());
        for (size_t i = 0; i < c.rules.size(); ++i) {
            EXPECT_EQ(map.rules[i].from, c.rules[i].from) << i;
            EXPECT_EQ(map.rules[i].to, c.rules[i].to) << i;
            EXPECT_EQ(map.rules[i].time, c.rules[i].time) << i;
        }
    }
}

TEST(GameMapRules, AMissingRuleFileIsReportedAndAnimatesNothing) {
    MapFiles files;
    testkit::LogCapture log;
    // The map is valid, so the empty lists can only come from the missing rule file.
    GameMap map(files.Map(content::WriteMap(MapDescription::Blank(2, 2, 1))), files.folder.File("none.txt"));
    EXPECT_TRUE(log.Mentions("Cannot locate "));
    EXPECT_TRUE(map.rules.empty());
    EXPECT_TRUE(map.animatedCells.empty());
}

// Layer by layer, row by row, columns innermost; listed once per rule whose source the tile is.
TEST(GameMapRules, AnimatedCellsAreListedInDrawingOrder) {
    MapDescription description = MapDescription::Blank(2, 2, 2);
    description.Tile(0, 1, 0) = {4, 0};
    description.Tile(0, 0, 1) = {6, 0};
    description.Tile(1, 0, 0) = {4, 0};
    description.Tile(1, 1, 1) = {5, 0};
    MapFiles files;
    GameMap map(files.Map(content::WriteMap(description)), files.Rules("4=5,1;\n6=4,1;\n4=7,2;\n9=4,1;\n"));
    // Points are x, y, layer. Tile 4 is the source of two rules and gets a listing of 2, tile 6 of
    // one. Tile 5 at (1, 1, 1) is only a target, so its cell is not listed, and the rule for tile
    // 9 finds no cell.
    const std::vector<GenericPoint3<int>> expected = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(map.animatedCells, expected);
    EXPECT_EQ(map.listings, (std::vector<int>{2, 1, 2}));
}

// A thousand rules of one tile list its cells once each, with the count: a frame still
// takes a thousand steps of each cell's timer.
TEST(GameMapRules, AThousandRulesOfOneTileListEachCellOnceWithItsCount) {
    MapDescription description = MapDescription::Blank(2, 2, 1);
    description.Tile(0, 1, 0) = {4, 0};
    description.Tile(0, 0, 1) = {4, 0};
    std::string rules;
    for (int i = 0; i < 1000; ++i) rules += "4=5,100;\n";
    MapFiles files;
    GameMap map(files.Map(content::WriteMap(description)), files.Rules(rules));
    EXPECT_EQ(map.animatedCells, (std::vector<GenericPoint3<int>>{{1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(map.listings, (std::vector<int>{1000, 1000}));
    // 401 steps of 0.25 pass 100; the other 599 run on from 0.
    map.Update(0.25f);
    EXPECT_EQ(map.tiles.At(0, 0, 1).tile, 5);
    // Step 400 brings the timer to exactly 100, which is not yet past it; step 401 changes the
    // tile and sets the timer to 0. The remaining 599 steps add 599 * 0.25 = 149.75. Quarters are
    // exact in binary, so the equality holds without a tolerance.
    EXPECT_EQ(map.tiles.At(0, 0, 1).timer, 149.75f);
    EXPECT_EQ(map.tiles.At(0, 1, 0).tile, 5);
    EXPECT_EQ(map.tiles.At(0, 0, 0).tile, 0);
}

// A second map read into the same GameMap keeps the rules and lists its own cells.
TEST(GameMapRules, ANewMapListsItsOwnCells) {
    // The first map's only animated cell is its last one, (7, 7) on layer 1, far outside the
    // second map. If it stayed in the list, the Update below would reach past the small map's
    // tiles.
    MapDescription large = MapDescription::Blank(8, 8, 2);
    large.Tile(1, 7, 7) = {4, 0};
    MapDescription small = MapDescription::Blank(2, 1, 1);
    small.Tile(0, 1, 0) = {4, 0};
    MapFiles files;
    GameMap map(files.Map(content::WriteMap(large)), files.Rules("4=5,1;\n"));
    ASSERT_EQ(map.animatedCells, (std::vector<GenericPoint3<int>>{{7, 7, 1}}));
    map.LoadFile(files.Map(content::WriteMap(small)));
    EXPECT_EQ(map.animatedCells, (std::vector<GenericPoint3<int>>{{1, 0, 0}}));
    map.Update(2);
    EXPECT_EQ(map.tiles.At(0, 0, 1).tile, 5);
}

// One cell of tile `start`, its tile checked after each Update(dt).
TEST(GameMapAnimation, TilesChangeByTheirRules) {
    struct Case {
        const char* name;
        std::string rules;
        unsigned start;
        float dt;
        std::vector<unsigned> afterEachFrame;
        float timerAtEnd;
    };
    // A cell takes one timer step per rule whose source was its first tile. With "1=2,10" and
    // "1=3,4" that is two steps a frame: the timer is 4 after frame 2, which is not past 4, and 5
    // in the first step of frame 3, so the tile becomes 3 and the second step leaves the timer at
    // 1.
    const Case cases[] = {
        {"fires only when the time is strictly greater", "7=8,2.5;\n", 7, 0.5f, {7, 7, 7, 7, 7, 8, 8}, 0.5f},
        {"no final line feed, no change", "7=8,2.5;", 7, 1, {7, 7, 7, 7}, 0},
        {"two rules of one source: listed twice, the second wins at 4", "1=2,10;\n1=3,4;\n", 1, 1, {1, 1, 3, 3}, 3},
        {"a cycle", "1=2,5;\n2=1,5;\n", 1, 1, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1}, 0},
        {"a target without a rule changes once, its timer runs on", "4=9,1;\n", 4, 1, {4, 9, 9, 9, 9}, 3},
        {"a rule of another tile does nothing", "3=4,1;\n", 7, 1, {7, 7, 7}, 0},
        {"one change per cell and frame", "1=2,0.5;\n2=3,-1;\n", 1, 1, {2, 3, 3}, 1},
        {"several rules of one source: the first passed in file order, not the soonest",
         "5=6,3;\n5=7,0.5;\n5=8,0.25;\n",
         5,
         1,
         {7, 7},
         5},
        {"a chain run within one frame by a cell listed three times",
         "1=2,0.5;\n1=2,9;\n1=2,9;\n2=3,0.5;\n3=1,0.5;\n",
         1,
         0.5f,
         {2, 1, 2, 1},
         0},
        {"a target past 16 bits wraps; a source past them matches nothing",
         "1=65538,0.5;\n65538=9,0.5;\n2=5,0.5;\n",
         1,
         1,
         {2, 5, 5},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapDescription description = MapDescription::Blank(2, 1, 1);
        description.Tile(0, 0, 0) = {c.start, 0};
        // The neighbour's tile is in no rule and must still be 30 at the end, so a change written
        // to the wrong cell shows up.
        description.Tile(0, 1, 0) = {30, 0};
        MapFiles files;
        GameMap map(files.Map(content::WriteMap(description)), files.Rules(c.rules));
        for (size_t frame = 0; frame < c.afterEachFrame.size(); ++frame) {
            map.Update(c.dt);
            EXPECT_EQ(map.tiles.At(0, 0, 0).tile, c.afterEachFrame[frame]) << "frame " << frame + 1;
        }
        // The timer starts again at 0 when a tile changes. In the chain case, frame 1 goes 0.5,
        // then 1.0 (1 becomes 2), then 0.5; frame 2 goes 1.0 (2 becomes 3), 0.5, then 1.0 (3
        // becomes 1), ending at 0.
        EXPECT_EQ(map.tiles.At(0, 0, 0).timer, c.timerAtEnd);
        EXPECT_EQ(map.tiles.At(0, 0, 1).tile, 30);
    }
}

// Cells of one tile go by their own timers.
TEST(GameMapAnimation, CellsOfOneTileKeepTheirOwnTimers) {
    MapDescription description = MapDescription::Blank(3, 1, 1);
    for (unsigned x = 0; x < 3; ++x) description.Tile(0, x, 0) = {7, 0};
    MapFiles files;
    GameMap map(files.Map(content::WriteMap(description)), files.Rules("7=8,2.5;\n"));
    // The timers start at 0, 1 and 2. Each frame adds 1, so the third cell passes 2.5 first, with
    // 3, then the second and then the first.
    for (int x = 0; x < 3; ++x) map.tiles.At(0, 0, x).timer = static_cast<float>(x);
    const std::vector<std::vector<int>> afterEachFrame = {{7, 7, 8}, {7, 8, 8}, {8, 8, 8}};
    for (size_t frame = 0; frame < afterEachFrame.size(); ++frame) {
        map.Update(1);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(map.tiles.At(0, 0, x).tile, afterEachFrame[frame][static_cast<size_t>(x)])
                << "frame " << frame + 1 << ", cell " << x;
    }
    // The third cell changed in frame 1, which set its timer to 0; frames 2 and 3 then added 1
    // each, though tile 8 has no rule.
    EXPECT_EQ(map.tiles.At(0, 0, 2).timer, 2);
}

// Tiles 0 to 2 of the sheet in three shades; tile 3 white, which the palette makes transparent.
class GameMapDrawing : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        std::vector<uint32_t> sheet(32 * 32);
        const uint32_t colors[] = {testkit::shades::Darkest, testkit::shades::Dark, testkit::shades::Light,
                                   testkit::shades::White};
        // The sheet is two tiles wide, so pixel (x, y) belongs to tile (y / 16) * 2 + x / 16;
        // pixel (20, 20) is in tile 3.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) sheet[static_cast<size_t>(y * 32 + x)] = colors[(y / 16) * 2 + x / 16];
        testkit::WriteWholeFile(files.folder.File("tiles.png"), testkit::EncodePng(32, 32, sheet));
        ColorReplacer palette;
        palette.AddReplacer(testkit::shades::White, 0);
        tiles = cache.make<Sprite>(files.folder.File("tiles.png"), palette);
        Camera::Offset_x = Camera::Offset_y = 0;
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
    }
    void TearDown() override {
        // The textures in the cache are released before the base class ends the graphics they were
        // made with.
        cache.erase();
        HeadlessGraphics::TearDown();
    }
    uint32_t TexturePixel(SDL_Texture* texture, int x, int y) {
        // Pixels are read from the current render target, so the texture is made the target for
        // one read. The screen has to be put back, or later checks of the screen and of the
        // current target would see this texture.
        SDL_SetRenderTarget(renderer, texture);
        const uint32_t pixel = Pixel(x, y);
        SDL_SetRenderTarget(renderer, nullptr);
        return pixel;
    }

    MapFiles files;
    AssetMannager cache;
    Sprite tiles;
};

TEST_F(GameMapDrawing, AChangedTileIsRedrawnInItsOwnCellOnly) {
    // Column 2, row 1 changes; its mirror (1, 2) and its neighbours keep tile 0.
    MapDescription description = MapDescription::Blank(3, 3, 1);
    description.Tile(0, 2, 1) = {1, 0};
    GameMap map(files.Map(content::WriteMap(description)), files.Rules("1=2,0.5;\n2=1,0.5;\n"));
    ASSERT_NE(map.tileset, nullptr);
    ASSERT_TRUE(map.tileset->IsReady());
    map.tileset->SetSprite(tiles);
    map.RemakeMap();
    SDL_Texture* layer = map.tileset->textures[0][0][0];
    // Checks the starting state: RemakeMap drew tile 1 at column 2, row 1, which begins at pixel
    // (32, 16). Without this, the change below could pass on a texture that was wrong from the
    // beginning.
    ASSERT_EQ(TexturePixel(layer, 32, 16), testkit::shades::Dark);

    map.Update(1);
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr) << "the screen is the target again";
    EXPECT_EQ(map.tiles.At(0, 1, 2).tile, 2);
    // The first two points are the opposite corners of the changed cell, which covers pixels 32 to
    // 47 across and 16 to 31 down.
    for (const auto& [x, y] : {std::pair{32, 16}, std::pair{47, 31}, std::pair{40, 20}})
        EXPECT_EQ(TexturePixel(layer, x, y), testkit::shades::Light) << x << "," << y;
    // One pixel to the left, above and below the cell, then the mirror cell (1, 2) at pixel (16,
    // 32), which would change if column and row were swapped, and the map's origin.
    for (const auto& [x, y] :
         {std::pair{31, 16}, std::pair{32, 15}, std::pair{32, 32}, std::pair{16, 32}, std::pair{0, 0}})
        EXPECT_EQ(TexturePixel(layer, x, y), testkit::shades::Darkest) << x << "," << y;

    // The next frame's change reaches the texture too, not the screen.
    Clear(0xFF000000);
    map.Update(1);
    EXPECT_EQ(TexturePixel(layer, 40, 20), testkit::shades::Dark);
    // The same position on the screen is still black, so the second change went into the texture
    // only.
    EXPECT_EQ(Pixel(40, 20), 0xFF000000);
}

// Two changes of one cell in a frame: the texture shows the second.
TEST_F(GameMapDrawing, TheLastChangeOfAFrameIsTheOneDrawn) {
    MapDescription description = MapDescription::Blank(3, 3, 1);
    description.Tile(0, 2, 1) = {1, 0};
    // Tile 1 is the source of two rules, so its cell takes two steps a frame. The first step makes
    // it 2 and the second passes 0.5 again and makes it 0, so the texture must show tile 0 and not
    // stop at tile 2.
    GameMap map(files.Map(content::WriteMap(description)), files.Rules("1=2,0.5;\n1=2,9;\n2=0,0.5;\n"));
    ASSERT_NE(map.tileset, nullptr);
    map.tileset->SetSprite(tiles);
    map.RemakeMap();
    SDL_Texture* layer = map.tileset->textures[0][0][0];
    ASSERT_EQ(TexturePixel(layer, 40, 20), testkit::shades::Dark);
    map.Update(1);
    EXPECT_EQ(map.tiles.At(0, 1, 2).tile, 0);
    EXPECT_EQ(TexturePixel(layer, 40, 20), testkit::shades::Darkest);
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
}

// Two rules swap every cell between a tile of the sheet and tiles it does not have,
// every frame: the line comes once for each tile off the sheet, not once a cell a frame.
TEST_F(GameMapDrawing, ATileOffTheSheetThatARuleDrawsIsReportedOnce) {
    MapDescription description = MapDescription::Blank(8, 6, 1);
    for (unsigned x = 0; x < 8; ++x)
        for (unsigned y = 0; y < 6; ++y) description.Tile(0, x, y) = {1, 0};
    description.Tile(0, 7, 5) = {2, 0};
    // The sheet has only tiles 0 to 3, so 9 and 40 are off it. The 47 cells of tile 1 turn to 9 on
    // odd frames and back on even ones, and the cell at (7, 5) goes to 40 once and stays there.
    GameMap map(files.Map(content::WriteMap(description)), files.Rules("1=9,0.5;\n9=1,0.5;\n2=40,0.5;\n"));
    ASSERT_NE(map.tileset, nullptr);
    map.tileset->SetSprite(tiles);
    map.RemakeMap();
    // Starts after RemakeMap, so only what Update draws is counted.
    testkit::LogCapture log;
    for (int frame = 0; frame < 200; ++frame) map.Update(1);
    EXPECT_EQ(map.tiles.At(0, 0, 0).tile, 1) << "the rules still run";
    // 100 frames each draw tile 9 in 47 cells, which would be 4700 lines if every draw were
    // reported. The two that remain name the first cell where each tile was met.
    EXPECT_EQ(log.CountMentions("is not on the sheet"), 2);
    EXPECT_EQ(log.Count("[SmartTileset] Tile 9 at (0,0) is not on the sheet"), 1);
    EXPECT_EQ(log.Count("[SmartTileset] Tile 40 at (7,5) is not on the sheet"), 1);
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
}

TEST_F(GameMapDrawing, OnlyTheLayersTheMapHasAreDrawn) {
    // 10 x 9 tiles cover the 160 x 144 view exactly, so both corners read below lie on the map.
    MapDescription description = MapDescription::Blank(10, 9, 2);
    for (unsigned x = 0; x < 10; ++x)
        for (unsigned y = 0; y < 9; ++y) {
            description.Tile(0, x, y) = {3, 0};
            description.Tile(1, x, y) = {1, 0};
        }
    GameMap map(files.Map(content::WriteMap(description)), files.NoRules());
    map.tileset->SetSprite(tiles);
    map.RemakeMap();
    const uint32_t black = 0xFF000000;
    struct Case {
        int layer;
        uint32_t shown;
    };
    // Layer 0 holds only the transparent tile, so it stays black unless layer 1 is drawn with it.
    // Layers 2 and -1 lie just outside the map's two and must draw nothing.
    for (const Case c : {Case{1, testkit::shades::Dark}, Case{0, black}, Case{2, black}, Case{-1, black}}) {
        Clear(black);
        // Drawing from the layer textures needs no block tile set, so null is passed.
        map.Render(nullptr, 0, 0, c.layer);
        EXPECT_EQ(Pixel(5, 5), c.shown) << "layer " << c.layer;
        EXPECT_EQ(Pixel(159, 143), c.shown) << "layer " << c.layer;
    }
}

}  // namespace
