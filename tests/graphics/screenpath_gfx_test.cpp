#include <gtest/gtest.h>

#include <vector>

#include "core/camera.h"
#include "core/screenmanager.h"
#include "graphics/assetmanager.h"
#include "graphics/renderhelp.h"
#include "graphics/smarttileset.h"
#include "graphics/text.h"
#include "objects/particles.h"
#include "support/files.h"
#include "support/headlessgraphics.h"

namespace shades = testkit::shades;

namespace {

// A frame drawn straight onto the window and the same frame drawn into the screen
// texture and stretched: at whole scales the window must hold the same pixels.
class ScreenPath : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        // A 4 x 4 checker in two shades shows any sampling seam; white goes transparent.
        std::vector<uint32_t> checker(16);
        for (int i = 0; i < 16; ++i) checker[i] = ((i % 4) + (i / 4)) % 2 ? shades::Dark : shades::Light;
        checker[5] = shades::White;
        testkit::WriteWholeFile(folder.File("checker.png"), testkit::EncodePng(4, 4, checker));
        ColorReplacer palette;
        palette.AddReplacer(shades::White, 0);
        sprite = cache.make<Sprite>(folder.File("checker.png"), palette);
        std::vector<uint32_t> tiles(32 * 16);
        for (int i = 0; i < 32 * 16; ++i) tiles[i] = (i % 32) < 16 ? shades::Darkest : shades::Lightest;
        testkit::WriteWholeFile(folder.File("tiles.png"), testkit::EncodePng(32, 16, tiles));
        tileSheet = cache.make<Sprite>(folder.File("tiles.png"), palette);
        Camera::Offset_x = Camera::Offset_y = 0;
        Camera::pos = GenericRect<int>{8, 0, 160, 144};
        ScreenManager::GetInstance()->screenSize = GenericPoint<int>(160, 144);
    }
    void TearDown() override {
        ScreenManager* screen = ScreenManager::GetInstance();
        screen->ClearScreenTexture();
        screen->stretchWholeScales = true;
        cache.erase();
        HeadlessGraphics::TearDown();
    }

    // One whole frame as the loop draws it; the window's pixels after the present.
    std::vector<uint32_t> Frame(float scale, GenericPoint<float> shake, bool stretch, bool outlines = false) {
        ScreenManager* screen = ScreenManager::GetInstance();
        screen->stretchWholeScales = stretch;
        screen->scale = GenericPoint<float>(scale, scale);
        screen->renderOffset = GenericPoint<int>(static_cast<int>(320 - scale * 80), 0);
        screen->shakeOffset = shake;
        screen->FitScreenTexture();
        screen->PreRender();

        SmartTileset layer(GenericPoint<int>(16, 16), GenericPoint<int>(12, 10), 1, GenericPoint<int>(64, 64));
        layer.SetSprite(tileSheet);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) layer.SetTile(0, x, y, (x + y) % 2);
        layer.MakeMap();
        layer.RenderLayer(0);

        RenderHelp::DrawSquareColorA(3, 5, 40, 20, 200, 40, 40, 255, false);
        if (outlines) {
            RenderHelp::DrawSquareColorA(50, 60, 30, 30, 40, 200, 40, 255, true);
            RenderHelp::DrawLineColorA(0, 143, 159, 100, 40, 40, 200, 255);
        }
        RenderHelp::DrawSquareColorA(100, 10, 20, 20, 255, 255, 255, 100, false);
        sprite.Render(70, 30, 0);
        sprite.Render(157, 141, 0);
        Text label(testkit::GameFolder() + "/data/ui-font.ttf", 8, TextStyle::Solid, "Ready?", SDL_Color{27, 45, 9, 255}, 0, 0);
        label.Render(20, 110, 0);
        Particle dust(90, 120, sprite, 10.0f, 0);
        dust.Render();

        screen->Render();
        screen->RenderPresent();
        return Read(SDL_Rect{0, 0, 640, 576});
    }

    testkit::TempFolder folder;
    AssetMannager cache;
    Sprite sprite;
    Sprite tileSheet;
};

struct PathCase {
    float scale;
    GenericPoint<float> shake;
    bool stretched;  // whether the stretched path is taken at all
};

TEST_F(ScreenPath, WholeScalesGiveTheDirectPicturePixelForPixel) {
    const PathCase cases[] = {
        {1, {0, 0}, true}, {2, {0, 0}, true},  {3, {0, 0}, true},   {4, {0, 0}, true},
        {4, {5, -3}, true}, {2, {-2, 6}, true}, {4.5f, {0, 0}, false}, {3.5f, {2, 2}, false},
    };
    for (const PathCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << row.scale << " shake " << row.shake.x << "," << row.shake.y);
        const std::vector<uint32_t> direct = Frame(row.scale, row.shake, false);
        ASSERT_EQ(ScreenManager::GetInstance()->screenTexture, nullptr);
        const std::vector<uint32_t> stretched = Frame(row.scale, row.shake, true);
        EXPECT_EQ(ScreenManager::GetInstance()->screenTexture != nullptr, row.stretched);
        int differing = 0;
        int first = -1;
        for (size_t i = 0; i < direct.size(); ++i)
            if (direct[i] != stretched[i]) {
                if (first < 0) first = static_cast<int>(i);
                ++differing;
            }
        EXPECT_EQ(differing, 0) << "first at " << first % 640 << "," << first / 640;
        // The frame really drew: the sprite's light shade is on the window.
        int light = 0;
        for (uint32_t p : direct) light += p == shades::Light;
        EXPECT_GT(light, 0);
    }
}

// Outlines and lines are one window pixel wide when drawn straight, one logical pixel
// (scale window pixels) wide on the stretched path, as on the handheld's own screen.
TEST_F(ScreenPath, OutlinesAreALogicalPixelWideWhenStretched) {
    const uint32_t green = 0xFF28C828;
    for (bool stretch : {false, true}) {
        SCOPED_TRACE(stretch ? "stretched" : "direct");
        const std::vector<uint32_t> window = Frame(4, {0, 0}, stretch, true);
        // The outline's left edge, at logical x 50: window x 200 to 203 at scale 4.
        int wide = 0;
        for (int x = 200; x < 204; ++x) wide += window[static_cast<size_t>(300 * 640 + x)] == green;
        EXPECT_EQ(wide, stretch ? 4 : 1);
    }
}

}  // namespace
