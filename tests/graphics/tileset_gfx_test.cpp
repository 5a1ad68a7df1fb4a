/*
 * Checks SmartTileset, which paints a layered tile map into a grid of textures and draws those
 * textures shifted by the camera, by reading pixels back from a headless renderer. SetSprite
 * supplies the sheet, SetTile records a tile and marks the texture covering it as dirty, MakeMap
 * or Update does the painting, and RenderLayer puts one layer on the window. The textures and
 * dirty tables are indexed by layer, row and column. Camera, ScreenManager and InputManager are
 * global state that feeds the set, so tests put them in the needed state before the call that
 * depends on it.
 */
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/screenmanager.h"
#include "graphics/assetmanager.h"
#include "graphics/smarttileset.h"
#include "input/inputmanager.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace shades = testkit::shades;
using testkit::HeadlessGraphics;

namespace {

constexpr uint32_t kBlack = 0xFF000000;

class TilesetTest : public HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        // Tiles 0 to 2 in three shades; tile 3 white, which the palette makes transparent.
        std::vector<uint32_t> sheet(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint32_t colors[] = {shades::Darkest, shades::Dark, shades::Light, shades::White};
                // Each quarter of the 32 x 32 sheet is one 16-pixel tile, numbered row by row:
                // pixel (20, 5) gives 0 * 2 + 1 = 1, Dark, and pixel (20, 20) gives 1 * 2 + 1 = 3,
                // White.
                sheet[static_cast<size_t>(y * 32 + x)] = colors[(y / 16) * 2 + x / 16];
            }
        testkit::WriteWholeFile(folder.File("tiles.png"), testkit::EncodePng(32, 32, sheet));
        ColorReplacer palette;
        palette.AddReplacer(shades::White, 0);
        tiles = cache.make<Sprite>(folder.File("tiles.png"), palette);
        Camera::Offset_x = Camera::Offset_y = 0;
    }
    void TearDown() override {
        // The cache goes first because SDL textures belong to their renderer and must not be
        // released after it is gone.
        cache.erase();
        HeadlessGraphics::TearDown();
    }
    // Overrides the largest texture size that the screen manager reports; it must be called before
    // the set is constructed, as the sizes are worked out there.
    void LimitTo(int w, int h) { ScreenManager::GetInstance()->maxView = GenericPoint<int>(w, h); }
    // Reading works on the current render target, so the texture is made the target for the read.
    // Afterwards the window is the target again, whatever was set before, so a test that checks
    // the target has to do so before calling this.
    std::vector<uint32_t> ReadTexture(SDL_Texture* texture, SDL_Rect area) {
        SDL_SetRenderTarget(renderer, texture);
        std::vector<uint32_t> pixels = Read(area);
        SDL_SetRenderTarget(renderer, nullptr);
        return pixels;
    }
    testkit::TempFolder folder;
    AssetMannager cache;
    Sprite tiles;
};

TEST_F(TilesetTest, TextureGridIsSizedFromTheLimitAndTheMap) {
    struct Row {
        GenericPoint<int> limit, asked, map;
        GenericPoint<int> texture, matrix;
    };
    // Each axis takes the smaller of the limit and the asked size, cut down to whole tiles. A
    // limit of 1000 with -1 asked gives 62 * 16 = 992, and the 1760-pixel map then needs 2
    // columns; a limit of 500 gives 31 * 16 = 496 and 4 columns. With neither a limit nor an asked
    // size, 2048 is used.
    const Row rows[] = {
        {{4096, 4096}, {800, 800}, {110, 20}, {800, 800}, {3, 1}},
        {{0, 0}, {800, 800}, {110, 20}, {800, 800}, {3, 1}},  // a reported 0 sets no limit
        {{1000, 1000}, {-1, -1}, {110, 20}, {992, 992}, {2, 1}},
        {{500, 4096}, {800, 800}, {110, 20}, {496, 800}, {4, 1}},
        {{0, 0}, {-1, -1}, {10, 10}, {2048, 2048}, {1, 1}},
    };
    for (const Row& row : rows) {
        LimitTo(row.limit.x, row.limit.y);
        SmartTileset set(GenericPoint<int>(16, 16), row.map, 1, row.asked);
        EXPECT_TRUE(set.IsReady());
        EXPECT_EQ(set.textureSize, row.texture);
        EXPECT_EQ(set.matrixSize, row.matrix);
        EXPECT_EQ(set.mapPixels, GenericPoint<int>(row.map.x * 16, row.map.y * 16));
    }
}

// The grid keeps its pitch; the last column and row hold only the rest of the map.
TEST_F(TilesetTest, EdgeTexturesHoldOnlyTheMap) {
    LimitTo(4096, 4096);
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(110, 20), 1, GenericPoint<int>(800, 800));
    ASSERT_TRUE(set.IsReady());
    // The map is 110 * 16 = 1760 pixels wide, which leaves 1760 - 2 * 800 = 160 for the last
    // column. Its 20 rows make 320 pixels, less than one texture's height.
    const int widths[] = {800, 800, 160};
    for (int column = 0; column < 3; ++column) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(set.textures[0][0][column], nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, widths[column]) << column;
        EXPECT_EQ(h, 320) << column;
    }
}

TEST_F(TilesetTest, ConstructionLogsItsSizes) {
    testkit::LogCapture log;
    LimitTo(4096, 4096);
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(110, 20), 3, GenericPoint<int>(800, 800));
    EXPECT_TRUE(log.Mentions("Max texture size set to 800 x 800"));
    EXPECT_TRUE(log.Mentions("Each texture has (50,50) tiles "));
    EXPECT_TRUE(log.Mentions("Map size is (1760,320) "));
    EXPECT_TRUE(log.Mentions("The texture matrix size is (3,1) and each texture has the size of (800,800)"));
    EXPECT_TRUE(log.Mentions("Textures were made."));
}

TEST_F(TilesetTest, EmptyMapsAndBadSizesGiveANotReadySet) {
    LimitTo(0, 0);
    const GenericPoint<int> maps[] = {{0, 20}, {20, 0}};
    for (GenericPoint<int> map : maps) {
        SmartTileset set(GenericPoint<int>(16, 16), map, 2, GenericPoint<int>(800, 800));
        EXPECT_FALSE(set.IsReady());
        EXPECT_FALSE(set.MakeMap());
        // On a set that is not ready these calls have to return without touching a texture;
        // getting through them is the check.
        set.SetTile(0, 0, 0, 1);
        set.Update(1);
        set.RenderLayer(0);
    }
    SmartTileset noTiles(GenericPoint<int>(0, 16), GenericPoint<int>(4, 4), 1, GenericPoint<int>(800, 800));
    EXPECT_FALSE(noTiles.IsReady());
    // A texture of 8 pixels cannot hold one 16-pixel tile, so rounding down to whole tiles leaves
    // a size of 0.
    SmartTileset tiny(GenericPoint<int>(16, 16), GenericPoint<int>(4, 4), 1, GenericPoint<int>(8, 8));
    EXPECT_FALSE(tiny.IsReady());
}

TEST_F(TilesetTest, SetTileIgnoresPositionsOutsideTheMapAndReportsTilesOffTheSheet) {
    testkit::LogCapture log;
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(8, 4), 2, GenericPoint<int>(64, 64));
    set.SetSprite(tiles);
    EXPECT_EQ(set.sheetTiles, GenericPoint<int>(2, 2));
    const GenericPoint<int> outside[] = {{8, 0}, {-1, 0}, {0, 4}, {0, -1}};
    for (GenericPoint<int> p : outside) set.SetTile(0, p.x, p.y, 2);
    set.SetTile(2, 0, 0, 2);
    set.SetTile(-1, 0, 0, 2);
    // Cells start as tile 0, so a stray write of 2 would show up here, whichever of the six
    // refused calls made it.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y) EXPECT_EQ(set.GetTile(0, x, y), 0);
    set.SetTile(0, 7, 3, 2);
    EXPECT_EQ(set.GetTile(0, 7, 3), 2);
    // Textures hold 4 x 4 tiles, so tile (7, 3) falls in column 7 / 4 = 1 and row 3 / 4 = 0.
    EXPECT_TRUE(set.dirty[0][0][1]);
    // The 2 x 2 sheet has tiles 0 to 3, so 4 is the first one off it. SetTile does the reporting,
    // and MakeMap below still succeeds with both bad tiles requested.
    set.SetTile(1, 1, 1, 4);
    set.SetTile(1, 2, 1, -1);
    EXPECT_TRUE(log.Mentions("[SmartTileset] Tile 4 at (1,1) is not on the sheet"));
    EXPECT_TRUE(log.Mentions("[SmartTileset] Tile -1 at (2,1) is not on the sheet"));
    EXPECT_TRUE(set.MakeMap());
}

TEST_F(TilesetTest, TwoLayersScrollWithTheCamera) {
    // 20 x 10 tiles in textures of 4 x 4 tiles: a matrix of 5 x 3 per layer.
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(20, 10), 2, GenericPoint<int>(64, 64));
    ASSERT_TRUE(set.IsReady());
    set.SetSprite(tiles);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            set.SetTile(0, x, y, x == 5 ? 1 : 0);
            // Layer 1 is transparent apart from the one tile set below, so layer 0 has to show
            // through it.
            set.SetTile(1, x, y, 3);
        }
    set.SetTile(1, 7, 2, 2);
    set.SetTile(0, 19, 9, 2);
    ASSERT_TRUE(set.MakeMap());
    // MakeMap draws into textures and must hand the target back, or the drawing below would miss
    // the window.
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);

    struct View {
        int camX, camY;
        std::vector<std::pair<GenericPoint<int>, uint32_t>> expect;
    };
    // A screen position is the map pixel less the camera. Tile column 5 starts at pixel 80, so it
    // shows at 40 with the camera at 40 and at 24 with the camera at 56. Tile (19, 9) starts at
    // (304, 144), which the camera at (160, 16) puts at (144, 128). The map ends at row 160,
    // screen row 144, so row 145 stays black.
    const View views[] = {
        {40,
         8,
         {{{0, 0}, shades::Darkest},
          {{40, 0}, shades::Dark},
          {{55, 100}, shades::Dark},
          {{56, 0}, shades::Darkest},
          {{72, 24}, shades::Light},
          {{87, 39}, shades::Light},
          {{88, 39}, shades::Darkest},
          {{159, 143}, shades::Darkest}}},
        {56, 8, {{{24, 0}, shades::Dark}, {{23, 0}, shades::Darkest}, {{56, 24}, shades::Light}}},
        {160,
         16,
         {{{144, 128}, shades::Light},
          {{143, 128}, shades::Darkest},
          {{144, 127}, shades::Darkest},
          {{145, 145}, kBlack}}},
    };
    for (const View& view : views) {
        Camera::pos = GenericRect<int>{view.camX, view.camY, 160, 144};
        Clear(kBlack);
        set.RenderLayer(0);
        // Layers go from bottom to top: drawn the other way round, the opaque layer 0 would hide
        // the Light tile.
        set.RenderLayer(1);
        for (const auto& [point, color] : view.expect)
            EXPECT_EQ(Pixel(point.x, point.y), color) << view.camX << ": " << point.x << "," << point.y;
    }
}

TEST_F(TilesetTest, LayersAreMappedOntoTheWindow) {
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(4, 4), 1, GenericPoint<int>(64, 64));
    set.SetSprite(tiles);
    set.SetTile(0, 1, 0, 1);
    set.MakeMap();
    Camera::pos = GenericRect<int>{0, 0, 160, 144};
    Mapping(4, 16, 0);
    set.RenderLayer(0);
    // Tile 1 starts at map pixel 16, which becomes 16 * 4 = 64 plus the shift of 16. Column 15
    // lies left of the shifted view and keeps the black background.
    EXPECT_EQ(Pixel(16 + 64, 0), shades::Dark);
    EXPECT_EQ(Pixel(16 + 63, 0), shades::Darkest);
    EXPECT_EQ(Pixel(15, 0), kBlack);
}

TEST_F(TilesetTest, DirectTilesKeepTheirTextureAsTargetUntilResetFocus) {
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(8, 4), 1, GenericPoint<int>(64, 64));
    set.SetSprite(tiles);
    set.MakeMap();
    // Unlike SetTile, this paints at once and leaves the covering texture as the render target,
    // with focus remembering it. ResetFocus has to follow before anything is drawn to the window.
    set.SetTileDirect(0, 5, 1, 2);
    SDL_Texture* covering = set.textures[0][0][1];
    EXPECT_EQ(SDL_GetRenderTarget(renderer), covering);
    EXPECT_EQ(set.focus, covering);
    set.ResetFocus();
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
    EXPECT_EQ(set.focus, nullptr);
    // Tile (5, 1) is the second column and second row of its texture, hence local pixel (16, 16).
    EXPECT_EQ(ReadTexture(covering, SDL_Rect{16, 16, 1, 1})[0], shades::Light);
    // A transparent tile clears the cell instead of leaving the old one showing.
    set.SetTileDirect(0, 5, 1, 3);
    set.ResetFocus();
    EXPECT_EQ(ReadTexture(covering, SDL_Rect{16, 16, 1, 1})[0] >> 24, 0u);
    // The neighbour, tile (4, 1), is unchanged: clearing is confined to the one cell.
    EXPECT_EQ(ReadTexture(covering, SDL_Rect{0, 16, 1, 1})[0], shades::Darkest);
}

TEST_F(TilesetTest, UpdateRedrawsDirtyTexturesAndEverythingAfterAResize) {
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(8, 4), 1, GenericPoint<int>(64, 64));
    set.SetSprite(tiles);
    set.MakeMap();
    set.SetTile(0, 6, 2, 1);
    SDL_Texture* right = set.textures[0][0][1];
    // SetTile has only marked the texture, so the old tile is still there until Update paints it.
    // Tile (6, 2) lies at local pixel ((6 - 4) * 16, 2 * 16) = (32, 32).
    EXPECT_EQ(ReadTexture(right, SDL_Rect{32, 32, 1, 1})[0], shades::Darkest);
    set.Update(1);
    EXPECT_EQ(ReadTexture(right, SDL_Rect{32, 32, 1, 1})[0], shades::Dark);
    EXPECT_FALSE(set.dirty[0][0][1]);

    // Wipe a texture by hand: only a window size change brings it back.
    SDL_SetRenderTarget(renderer, right);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    set.Update(1);
    EXPECT_EQ(ReadTexture(right, SDL_Rect{0, 0, 1, 1})[0], 0u);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
    // The pushed event waits in SDL's queue until InputManager takes it, so this has to run before
    // set.Update can see the new size.
    InputManager::GetInstance()->Update(1);
    ASSERT_TRUE(InputManager::GetInstance()->WindowSizeChanged());
    set.Update(1);
    EXPECT_EQ(ReadTexture(right, SDL_Rect{0, 0, 1, 1})[0], shades::Darkest);
    // The redraw comes from the stored tiles, so the earlier change to (6, 2) returns as well.
    EXPECT_EQ(ReadTexture(right, SDL_Rect{32, 32, 1, 1})[0], shades::Dark);
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
}

TEST_F(TilesetTest, TexturesAreFoundByMapPixel) {
    testkit::LogCapture log;
    SmartTileset set(GenericPoint<int>(16, 16), GenericPoint<int>(8, 4), 2, GenericPoint<int>(64, 64));
    // The position is in map pixels: 70 / 64 = 1 and 10 / 64 = 0 give column 1, row 0. The
    // refusals below are numbered by the check that failed: [1] for the column, where 128 / 64 = 2
    // is one too far, [2] for the row and [3] for the layer.
    EXPECT_EQ(set.GetTextureFromPosition(1, 70, 10), set.textures[1][0][1]);
    EXPECT_EQ(set.GetTextureFromPosition(0, 128, 0), nullptr);
    EXPECT_TRUE(log.Mentions("[1]Invalid texture on position (2,0) versus (2,1)"));
    EXPECT_EQ(set.GetTextureFromPosition(0, 0, 64), nullptr);
    EXPECT_TRUE(log.Mentions("[2]Invalid texture on position (0,1) versus (2,1)"));
    EXPECT_EQ(set.GetTextureFromPosition(2, 0, 0), nullptr);
    EXPECT_TRUE(log.Mentions("[3]Invalid texture on layer 2 versus 2"));
}

}  // namespace
