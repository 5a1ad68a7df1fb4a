// Tile maps: their text files, their sizes and entries, and the order they are drawn in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/blocktileset.h"
#include "graphics/tilemap.h"
#include "support/files.h"
#include "support/logcapture.h"

namespace {

// Notes every tile it is asked to draw.
class RecordingSet : public TileSet {
public:
    // The map spaces its tiles by these two fields, so they decide the coordinates that Render
    // receives.
    RecordingSet(int w, int h) {
        width = w;
        height = h;
    }
    void Render(int tile, int x, int y) override { drawn.push_back({tile, x, y}); }

    struct Draw {
        int tile, x, y;
        bool operator==(const Draw&) const = default;
    };
    std::vector<Draw> drawn;
};

TileMap FromText(testkit::TempFolder& folder, const std::string& text) {
    // A null tile set will do, since the tests that use this helper look at sizes and entries and
    // never draw.
    std::string path = folder.Write("map.txt", text);
    return TileMap(path.data(), nullptr);
}

TEST(TileMapFile, EntriesAreTheFileValuesLessOne) {
    struct Row {
        const char* text;
        int width, height, layers;
        std::vector<int> items;
    };
    // The first three numbers are width, height and layers; the rest are entries. In the first row
    // 3 becomes 2, and 0 becomes -1, the value of an empty cell. A value that is missing or
    // unreadable gives -2, and reading does not get past it: the 7 after x is lost too.
    const Row rows[] = {
        {"2,1,1,3,0,", 2, 1, 1, {2, -1}},
        {"2,2,1,1,2,3,4,", 2, 2, 1, {0, 1, 2, 3}},
        {"1,1,2,5,6,", 1, 1, 2, {4, 5}},
        {"2,1,1,3,", 2, 1, 1, {2, -2}},       // a value missing
        {"2,1,1,x,7,", 2, 1, 1, {-2, -2}},    // a value that cannot be read
        {"1,1,1,\n 9,\n", 1, 1, 1, {8}},  // blanks before a number are skipped
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        testkit::TempFolder folder;
        TileMap map = FromText(folder, row.text);
        EXPECT_EQ(map.width, row.width);
        EXPECT_EQ(map.height, row.height);
        EXPECT_EQ(map.layers, row.layers);
        EXPECT_EQ(map.items, row.items);
    }
}

TEST(TileMapFile, SizesNoMapCouldHaveLeaveItEmpty) {
    // The limits cover the sides and the whole: 4097 is too wide by itself, while 4096,4096,2
    // would need 33554432 entries.
    for (const char* text : {"0,1,1,", "1,-2,1,1,", "4097,1,1,", "1,1,0,", "4096,4096,2,", "", "a,b,c,"}) {
        SCOPED_TRACE(text);
        testkit::TempFolder folder;
        testkit::LogCapture log;
        TileMap map = FromText(folder, text);
        EXPECT_TRUE(map.items.empty());
        EXPECT_EQ(map.width * map.height * map.layers, 0);
        EXPECT_TRUE(log.Mentions("Refused a tile map of"));
    }
}

TEST(TileMapFile, AMissingFileLeavesTheMapEmpty) {
    testkit::TempFolder folder;
    std::string path = folder.File("none.txt");
    TileMap map(path.data(), nullptr);
    EXPECT_TRUE(map.items.empty());
    EXPECT_EQ(map.width, 0);
}

TEST(TileMap, AMadeMapHoldsNoTiles) {
    TileMap map(3, 2, 2, nullptr);
    EXPECT_EQ(map.items, std::vector<int>(12, -1));
    testkit::LogCapture log;
    TileMap refused(5000, 1, 1, nullptr);
    EXPECT_TRUE(refused.items.empty());
    EXPECT_TRUE(log.Has("[TileMap] Refused a tile map of 5000 x 1 tiles in 1 layers"));
}

TEST(TileMap, EntriesAreFoundLayerRowColumnAndStayInside) {
    TileMap map(3, 2, 2, nullptr);
    struct Row {
        int x, y, layer, index;
    };
    // The index is layer * 6 + y * 3 + x for this 3 x 2 map: (1, 0) on layer 1 is 6 + 0 + 1 = 7,
    // and (2, 1) on layer 1 is 6 + 3 + 2 = 11. A coordinate past its own side gives -1 rather than
    // wrapping into the next row or layer.
    const Row rows[] = {{0, 0, 0, 0}, {2, 0, 0, 2}, {0, 1, 0, 3}, {1, 0, 1, 7}, {2, 1, 1, 11},
                        {3, 0, 0, -1}, {0, 2, 0, -1}, {0, 0, 2, -1}, {-1, 0, 0, -1}, {0, -1, 1, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y) + "," + std::to_string(row.layer));
        EXPECT_EQ(map.getIndex(row.x, row.y, row.layer), row.index);
        // At returns a reference even for a position outside the map, so this write needs
        // somewhere to land that is not an entry.
        map.At(row.x, row.y, row.layer) = 40;
        if (row.index >= 0) {
            EXPECT_EQ(map.items[static_cast<size_t>(row.index)], 40);
        }
    }
    int set = 0;
    for (int v : map.items) set += v == 40;
    EXPECT_EQ(set, 5) << "writes outside the map go nowhere";
    // Earlier outside writes stored 40, yet an outside read still gives -1, so what At hands out
    // there must not keep old writes.
    EXPECT_EQ(map.At(9, 9, 9), -1);
}

TEST(TileMap, DrawsLayerByLayerColumnByColumnFromItsPosition) {
    RecordingSet set(16, 8);
    TileMap map(2, 2, 2, &set);
    map.At(1, 0, 0) = 4;
    map.At(0, 1, 1) = 9;
    map.Render(5, 3);
    using D = RecordingSet::Draw;
    // The position is subtracted: column 1 lands at 16 - 5 = 11 and row 1 at 8 - 3 = 5. Empty
    // cells are passed on as -1, which leaves skipping them to the tile set.
    EXPECT_EQ(set.drawn, (std::vector<D>{{-1, -5, -3}, {-1, -5, 5}, {4, 11, -3}, {-1, 11, 5},
                                         {-1, -5, -3}, {9, -5, 5}, {-1, 11, -3}, {-1, 11, 5}}));
    set.drawn.clear();
    map.Render(0, 0, 1);
    EXPECT_EQ(set.drawn.size(), 4u);
    EXPECT_EQ(set.drawn[1], (D{9, 0, 8}));
    set.drawn.clear();
    // Leaving the layer out draws all of them; -1 is not another way to ask for that, and draws
    // nothing.
    map.Render(0, 0, 2);
    map.Render(0, 0, -1);
    EXPECT_TRUE(set.drawn.empty());
    RecordingSet other(8, 8);
    map.SetTileSet(&other);
    map.Render(0, 0);
    EXPECT_EQ(other.drawn.size(), 8u);
    map.SetTileSet(nullptr);
    // Without a tile set Render has to return before using the pointer; the test passes by getting
    // through this call.
    map.Render(0, 0);
}

}  // namespace
