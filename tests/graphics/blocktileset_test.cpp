// Tiles cut from one sheet: how many the sheet holds, and each drawn from its own cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/assetmanager.h"
#include "graphics/blocktileset.h"
#include "support/files.h"
#include "support/headlessgraphics.h"

namespace shades = testkit::shades;

namespace {

// Colours hold alpha in the top byte, then blue, green and red downwards, so 0xFF0000FF is opaque
// red and 0xFFFF0000 opaque blue.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0xFFFF0000;
// The six 16 x 16 cells of the 48 x 32 sheet, row by row.
const uint32_t kTileColors[] = {shades::Darkest, shades::Dark, shades::Light, shades::Lightest, kRed, kBlue};

// Writes the sheet to a temporary folder before a test and loads it through a cache of the test's
// own, so no texture carries over from one test to the next.
class BlockTileSetTest : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        std::vector<uint32_t> pixels(48 * 32);
        // The integer divisions turn a pixel into its cell number: pixel (20, 17) gives row 1,
        // column 1, so 1 * 3 + 1 = 4, which is kRed.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) pixels[static_cast<size_t>(y * 48 + x)] = kTileColors[(y / 16) * 3 + x / 16];
        testkit::WriteWholeFile(folder.File("sheet.png"), testkit::EncodePng(48, 32, pixels));
    }
    void TearDown() override {
        // Textures must go while their renderer is still there, so the cache is erased before the
        // base class takes its part down.
        cache.erase();
        HeadlessGraphics::TearDown();
    }
    Sprite Sheet() { return cache.make<Sprite>(folder.File("sheet.png").c_str()); }
    // A plain sheet of that size in one colour.
    Sprite Plain(int w, int h) {
        // The cache is keyed by path, so the size has to be in the name: under one shared name a
        // second size would get the first size's texture back.
        const std::string name = "plain" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        testkit::WriteWholeFile(folder.File(name),
                                testkit::EncodePng(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), kRed)));
        return cache.make<Sprite>(folder.File(name).c_str());
    }
    bool ScreenIsBlack() {
        // Reads the whole 640 x 576 area, so a tile drawn at an unexpected place inside it is
        // noticed too.
        for (uint32_t p : Read(SDL_Rect{0, 0, 640, 576}))
            if (p != kBlack) return false;
        return true;
    }

    testkit::TempFolder folder;
    AssetMannager cache;
};

TEST_F(BlockTileSetTest, TheSheetIsCountedInWholeTiles) {
    struct Row {
        int w, h, tileW, tileH;
        float scale;
        int perRow, perColumn;
    };
    // Divisions round down: 40 / 16 leaves 2 tiles and 8 spare pixels, 20 / 16 leaves 1, and 10 /
    // 16 leaves none. At scale 2 the 48 x 32 sheet counts as 96 x 64, hence 6 by 4.
    const Row rows[] = {
        {48, 32, 16, 16, 1, 3, 2}, {40, 20, 16, 16, 1, 2, 1},  // the rest of a tile is no tile
        {48, 32, 8, 16, 1, 6, 2},  {10, 10, 16, 16, 1, 0, 0},
        {48, 32, 16, 16, 2, 6, 4},  // counted from the sheet's scaled size
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " in " + std::to_string(row.tileW) + "x" +
                     std::to_string(row.tileH));
        Sprite sheet = Plain(row.w, row.h);
        // The scale must be on the sprite before the set is built from it, because the counts
        // checked below are those of the scaled sheet.
        sheet.SetScaleX(row.scale);
        sheet.SetScaleY(row.scale);
        BlockTileSet set(row.tileW, row.tileH, sheet);
        EXPECT_EQ(set.width, row.tileW);
        EXPECT_EQ(set.height, row.tileH);
        EXPECT_EQ(set.tilesPerRow, row.perRow);
        EXPECT_EQ(set.tilesPerColumn, row.perColumn);
    }
}

// Each tile shows its own cell, and only it, at the logical point as the screen maps it.
TEST_F(BlockTileSetTest, ATileIsDrawnFromItsCellAtTheLogicalPoint) {
    struct Mapped {
        float scale;
        int offsetX, offsetY;
    };
    // The second mapping takes the logical point (20, 30) to 16 + 20 * 2 = 56 and 8 + 30 * 2 = 68,
    // and makes the tile 32 pixels wide and high.
    for (const Mapped m : {Mapped{1, 0, 0}, Mapped{2, 16, 8}}) {
        Mapping(m.scale, m.offsetX, m.offsetY);
        BlockTileSet set(16, 16, Sheet());
        for (int tile = 0; tile < 6; ++tile) {
            SCOPED_TRACE("tile " + std::to_string(tile) + " at scale " + std::to_string(m.scale));
            Clear(kBlack);
            set.Render(tile, 20, 30);
            const int left = m.offsetX + static_cast<int>(20 * m.scale);
            const int top = m.offsetY + static_cast<int>(30 * m.scale);
            const int size = static_cast<int>(16 * m.scale);
            // ASSERT rather than EXPECT, so that a wrong tile reports its first bad pixel and not
            // up to 1024 of them.
            for (uint32_t p : Read(SDL_Rect{left, top, size, size})) ASSERT_EQ(p, kTileColors[tile]);
            // One pixel beyond the left, top, right and bottom edges in turn: a tile drawn too
            // large, or with part of a neighbouring cell, would colour one of them.
            EXPECT_EQ(Pixel(left - 1, top), kBlack);
            EXPECT_EQ(Pixel(left, top - 1), kBlack);
            EXPECT_EQ(Pixel(left + size, top + size - 1), kBlack);
            EXPECT_EQ(Pixel(left + size - 1, top + size), kBlack);
        }
    }
}

TEST_F(BlockTileSetTest, NumbersOutsideTheSheetDrawNothing) {
    BlockTileSet set(16, 16, Sheet());
    // The sheet holds tiles 0 to 5, so 6 is the first number past the end. The negative ones
    // matter because / and % keep the sign in C++ and could give a cell left of or above the
    // sheet.
    for (int tile : {-1, 6, 7, 100, -7}) {
        SCOPED_TRACE(tile);
        Clear(kBlack);
        set.Render(2, 300, 300);  // a valid tile first: its cell must not be drawn again
        Clear(kBlack);
        set.Render(tile, 20, 30);
        EXPECT_TRUE(ScreenIsBlack());
    }
    // The partial cell past the last whole tile is not a tile either.
    BlockTileSet narrow(16, 16, Plain(40, 20));
    // A 40 x 20 sheet has 2 tiles in 1 row, so 2 is already out of range. Tile 1 is drawn
    // afterwards to show that the black screen came from the number and not from a set that draws
    // nothing at all.
    Clear(kBlack);
    narrow.Render(2, 0, 0);
    EXPECT_TRUE(ScreenIsBlack());
    narrow.Render(1, 0, 0);
    EXPECT_EQ(Pixel(0, 0), kRed);
}

TEST_F(BlockTileSetTest, ASheetWithoutTextureDrawsNothing) {
    struct Case {
        const char* name;
        Sprite sheet;
    };
    // Both sprites lack a texture, one by default construction and one because missing.png is not
    // in the folder.
    const Case cases[] = {
        {"an empty sprite", Sprite()},
        {"a sheet that did not load", cache.make<Sprite>(folder.File("missing.png").c_str())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockTileSet set(16, 16, c.sheet);
        Clear(kBlack);
        for (int tile : {-1, 0, 1, 5}) set.Render(tile, 0, 0);
        EXPECT_TRUE(ScreenIsBlack());
    }
}

TEST_F(BlockTileSetTest, TilesOfNoSizeDrawNothing) {
    // A count is a sheet side divided by a tile side, which has no value for a side of 0.
    // Construction must get through that as well as drawing, so each side is zero alone and then
    // both together.
    for (const auto& [w, h] : {std::pair{0, 16}, std::pair{16, 0}, std::pair{0, 0}}) {
        BlockTileSet set(w, h, Sheet());
        Clear(kBlack);
        for (int tile : {0, 1}) set.Render(tile, 0, 0);
        EXPECT_TRUE(ScreenIsBlack()) << w << "x" << h;
    }
}

}  // namespace

namespace {

// A 64 x 32 sheet of 16 x 16 tiles, each cell filled with its own number as red.
class BlockTileSheet : public testkit::HeadlessGraphics {
protected:
    // The added 10 keeps tile 0 apart from the black background. Tile 5 gives 5 * 20 + 10 = 110 in
    // the red byte, and tile 7 gives 150, which still fits.
    static uint32_t Color(int tile) { return 0xFF000000u + static_cast<uint32_t>(tile * 20 + 10); }
    void SetUp() override {
        HeadlessGraphics::SetUp();
        std::vector<uint32_t> pixels(64 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) pixels[static_cast<size_t>(y * 64 + x)] = Color((y / 16) * 4 + x / 16);
        sheetPath = folder.Write("sheet.png", testkit::EncodePng(64, 32, pixels));
        // Eight cells 16 wide and 8 high on a 32 x 32 sheet.
        std::vector<uint32_t> halves(32 * 32);
        // Here the row comes from y / 8 and the column from x / 16: pixel (20, 17) lies in cell 2
        // * 2 + 1 = 5.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) halves[static_cast<size_t>(y * 32 + x)] = Color((y / 8) * 2 + x / 16);
        halvesPath = folder.Write("halves.png", testkit::EncodePng(32, 32, halves));
    }
    void TearDown() override {
        cache.erase();
        HeadlessGraphics::TearDown();
    }
    bool Filled(SDL_Rect area, uint32_t color) {
        for (uint32_t p : Read(area))
            if (p != color) return false;
        return true;
    }

    testkit::TempFolder folder;
    AssetMannager cache;
    std::string sheetPath, halvesPath;
};

TEST_F(BlockTileSheet, CellsAreCutRowByRow) {
    BlockTileSet set(16, 16, cache.make<Sprite>(sheetPath.c_str()));
    EXPECT_EQ(set.tilesPerRow, 4);
    EXPECT_EQ(set.tilesPerColumn, 2);
    EXPECT_EQ(set.GetTexture(), set.sheet.texture.get());
    EXPECT_NE(set.GetTexture(), nullptr);
    // With 4 tiles per row, tile 5 is column 5 % 4 = 1 and row 5 / 4 = 1. The clip stays on the
    // set's own sheet after the draw, so it can be read back as (16, 16).
    set.Render(5, 0, 0);
    EXPECT_EQ(set.sheet.GetClip().x, 16);
    EXPECT_EQ(set.sheet.GetClip().y, 16);
    EXPECT_TRUE(Filled(SDL_Rect{0, 0, 16, 16}, Color(5)));
    EXPECT_EQ(Pixel(16, 0), 0xFF000000);
    for (int tile : {-1, 8}) {
        // Tile 5 is still on the screen from above. The 64 x 64 area checked also covers the 32 x
        // 32 that Render2 would fill at scale 2.
        Clear(0xFF000000);
        set.Render(tile, 0, 0);
        set.RawRender(tile, 0, 0);
        set.Render2(tile, 0, 0, 2, 2);
        EXPECT_TRUE(Filled(SDL_Rect{0, 0, 64, 64}, 0xFF000000)) << "tile " << tile;
    }

    // Tiles that are not square show a mix-up of width and height: tile 5 is column 1, row 2, and
    // its cell starts at (16, 16) only if rows are counted in steps of 8.
    BlockTileSet halves(16, 8, cache.make<Sprite>(halvesPath.c_str()));
    EXPECT_EQ(halves.tilesPerRow, 2);
    EXPECT_EQ(halves.tilesPerColumn, 4);
    Clear(0xFF000000);
    halves.Render(5, 30, 40);
    EXPECT_TRUE(Filled(SDL_Rect{30, 40, 16, 8}, Color(5)));
    EXPECT_EQ(Pixel(30, 48), 0xFF000000);
    EXPECT_EQ(Pixel(46, 40), 0xFF000000);
    EXPECT_EQ(halves.GetTexture() != nullptr, true);
    BlockTileSet none(16, 16, Sprite());
    EXPECT_EQ(none.GetTexture(), nullptr);
}

TEST_F(BlockTileSheet, RawDrawingSkipsTheScreenMapping) {
    Mapping(2, 8, 0);
    BlockTileSet set(16, 16, cache.make<Sprite>(sheetPath.c_str()));
    // The mapping is active, yet the tile stays at (10, 20) and 16 pixels wide. Render below goes
    // to 8 + 10 * 2 = 28 and 20 * 2 = 40, at double size.
    set.RawRender(2, 10, 20);
    EXPECT_TRUE(Filled(SDL_Rect{10, 20, 16, 16}, Color(2)));
    EXPECT_EQ(Pixel(26, 20), 0xFF000000);
    Clear(0xFF000000);
    set.Render(2, 10, 20);
    EXPECT_TRUE(Filled(SDL_Rect{28, 40, 32, 32}, Color(2))) << "mapped: offset 8, scale 2";
}

TEST_F(BlockTileSheet, AScaledDrawLeavesTheSheetAtScaleOne) {
    BlockTileSet set(16, 16, cache.make<Sprite>(sheetPath.c_str()));
    // The two scales act separately: 16 * 2 = 32 wide and 16 * 0.5 = 8 high, so the first
    // untouched pixels are at x = 36 and y = 12.
    set.Render2(6, 4, 4, 2, 0.5f);
    EXPECT_TRUE(Filled(SDL_Rect{4, 4, 32, 8}, Color(6)));
    EXPECT_EQ(Pixel(36, 4), 0xFF000000);
    EXPECT_EQ(Pixel(4, 12), 0xFF000000);
    EXPECT_EQ(set.sheet.GetScale().x, 1);
    EXPECT_EQ(set.sheet.GetScale().y, 1);
    // The sheet is shared by the set's draws, so a scale left on it would also stretch this plain
    // Render.
    Clear(0xFF000000);
    set.Render(6, 4, 4);
    EXPECT_TRUE(Filled(SDL_Rect{4, 4, 16, 16}, Color(6)));
}

}  // namespace
