// A map without pre-rendered layers draws tile by tile through the block tile set, and
// shows what the layers would have shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/camera.h"
#include "game/level/gamemap.h"
#include "graphics/assetmanager.h"
#include "graphics/blocktileset.h"
#include "graphics/smarttileset.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "writers/mapwriter.h"

using content::MapDescription;

namespace {

// Every draw starts from a screen cleared to this, so a pixel that still has it was covered by
// nothing or by a transparent tile.
constexpr uint32_t kBlack = 0xFF000000;

// Tiles 0 to 2 of the sheet in three shades; tile 3 white, which the palette makes transparent.
class GameMapBlocks : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        std::vector<uint32_t> sheet(32 * 32);
        const uint32_t colors[] = {testkit::shades::Darkest, testkit::shades::Dark, testkit::shades::Light,
                                   testkit::shades::White};
        // The colour index is the tile number on a sheet two tiles wide: pixel (20, 5) gives 0 * 2
        // + 1 = 1 and pixel (20, 20) gives 1 * 2 + 1 = 3.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) sheet[static_cast<size_t>(y * 32 + x)] = colors[(y / 16) * 2 + x / 16];
        ColorReplacer palette;
        palette.AddReplacer(testkit::shades::White, 0);
        tiles = cache.make<Sprite>(folder.Write("tiles.png", testkit::EncodePng(32, 32, sheet)), palette);
        rules = folder.Write("rules.txt", "");
        // The camera is static and would otherwise carry over what an earlier test left in it.
        Camera::Offset_x = Camera::Offset_y = 0;
        Camera::pos = GenericRect<int>{0, 0, 160, 144};
    }
    void TearDown() override {
        // The cached textures are given up before the base class takes the graphics down.
        cache.erase();
        HeadlessGraphics::TearDown();
    }
    std::string MapFile(const MapDescription& description) {
        return folder.Write("map.ovm", content::WriteMap(description));
    }
    std::vector<uint32_t> Screen() { return Read(SDL_Rect{0, 0, 160, 144}); }

    testkit::TempFolder folder;
    AssetMannager cache;
    Sprite tiles;
    std::string rules;
};

TEST_F(GameMapBlocks, TileByTileShowsWhatThePreRenderedLayersShow) {
    // 14 x 12 tiles, larger than the view, every tile a function of its cell and layer.
    MapDescription description = MapDescription::Blank(14, 12, 2);
    // Layer 0 repeats three shades and layer 1 covers only some cells. At (1, 1) layer 1 is tile 3
    // and the shade below shows through; at (2, 2) the product 4 divides by 4, so tile 2 covers
    // it. A wrong layer order or a swapped x and y changes the picture.
    for (unsigned x = 0; x < 14; ++x)
        for (unsigned y = 0; y < 12; ++y) {
            description.Tile(0, x, y) = {static_cast<uint16_t>((x + 2 * y) % 3), 0};
            description.Tile(1, x, y) = {static_cast<uint16_t>((x * y) % 4 == 0 ? 2 : 3), 0};
        }
    GameMap map(MapFile(description), rules);
    ASSERT_NE(map.tileset, nullptr);
    map.tileset->SetSprite(tiles);
    map.RemakeMap();
    BlockTileSet blocks(16, 16, tiles);
    struct Row {
        GenericRect<int> camera;
        float scale;
    };
    // The map is 224 x 192 pixels. The second view cuts tiles at the left and top edges, and the
    // third starts at (64, 48), exactly where 64 + 160 and 48 + 144 reach the map's far corner, at
    // double scale.
    for (const Row row : {Row{{0, 0, 160, 144}, 1}, Row{{10, 7, 160, 144}, 1}, Row{{64, 48, 160, 144}, 2}}) {
        SCOPED_TRACE("camera at " + std::to_string(row.camera.x) + "," + std::to_string(row.camera.y));
        Camera::pos = row.camera;
        Mapping(row.scale, 0, 0);
        map.useTileset = true;
        Clear(kBlack);
        for (int layer : {0, 1}) map.Render(&blocks, 0, 0, layer);
        const std::vector<uint32_t> layered = Screen();
        map.useTileset = false;
        Clear(kBlack);
        for (int layer : {0, 1}) map.Render(&blocks, 0, 0, layer);
        const std::vector<uint32_t> tiled = Screen();
        int differing = 0;
        for (size_t i = 0; i < layered.size(); ++i) differing += layered[i] != tiled[i];
        EXPECT_EQ(differing, 0);
        // Two blank screens would also be equal, so this makes sure that something was drawn.
        EXPECT_NE(tiled[0], kBlack);
    }
}

TEST_F(GameMapBlocks, ASmallMapRepeatsBelowAndBeside) {
    MapDescription description = MapDescription::Blank(2, 2, 1);
    description.Tile(0, 0, 0) = {0, 0};
    description.Tile(0, 1, 0) = {1, 0};
    description.Tile(0, 0, 1) = {2, 0};
    description.Tile(0, 1, 1) = {3, 0};
    GameMap map(MapFile(description), rules);
    map.useTileset = false;
    BlockTileSet blocks(16, 16, tiles);
    Clear(kBlack);
    map.Render(&blocks, 0, 0, 0);
    struct Cell {
        int x, y;
        uint32_t shown;
    };
    // Cells are taken modulo the 2 x 2 map: (32, 32) is column 2, row 2 and shows tile 0 again,
    // while (48, 48) and (80, 80) land on tile 3, which is transparent and leaves the black.
    const Cell cells[] = {
        {0, 0, testkit::shades::Darkest}, {16, 0, testkit::shades::Dark},   {0, 16, testkit::shades::Light},
        {16, 16, kBlack},                 {0, 32, testkit::shades::Darkest}, {32, 32, testkit::shades::Darkest},
        {48, 48, kBlack},                 {32, 0, kBlack},  // beside only where the map itself is not seen
        {80, 80, kBlack},
    };
    // The offset of 4 reads inside the tile, away from its edges.
    for (const Cell& cell : cells) EXPECT_EQ(Pixel(cell.x + 4, cell.y + 4), cell.shown) << cell.x << "," << cell.y;
    // Layers the map does not have, or no tile set, draw nothing.
    Clear(kBlack);
    map.Render(&blocks, 0, 0, 1);
    map.Render(&blocks, 0, 0, -1);
    map.Render(nullptr, 0, 0, 0);
    EXPECT_EQ(Pixel(4, 4), kBlack);
}

}  // namespace
