#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/screenmanager.h"
#include "graphics/assetmanager.h"
#include "graphics/sprite.h"
#include "support/files.h"
#include "support/headlessgraphics.h"

namespace shades = testkit::shades;

namespace {

class SpriteTest : public testkit::HeadlessGraphics {
protected:
    // A solid sheet of w x h pixels of one colour, cached under its file path.
    Sprite Sheet(int w, int h, int frames, uint32_t color = shades::Darkest) {
        const std::string name = "sheet" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        const std::vector<uint32_t> pixels(static_cast<size_t>(w * h), color);
        testkit::WriteWholeFile(folder.File(name), testkit::EncodePng(w, h, pixels));
        return Sprite(cache.makeTexture(false, folder.File(name), false), name, frames, 1.0f, 1, false);
    }
    testkit::TempFolder folder;
    AssetMannager cache;
};

TEST_F(SpriteTest, EmptySpriteIsNotLoadedAndDrawsNothing) {
    Sprite empty;
    EXPECT_FALSE(empty.IsLoaded());
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetFrameCount(), 1);
    empty.Render(0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF000000u);
}

TEST_F(SpriteTest, ConstructionCutsTheSheetIntoFrames) {
    struct Row {
        int w, h, frames;
        int frameWidth, frameHeight, count;
    };
    const Row rows[] = {
        {48, 16, 3, 16, 16, 3},
        {10, 4, 4, 2, 4, 5},    // frames that do not divide the width: more of them
        {32, 8, 0, 32, 8, 1},   // no frames at all is one frame
        {32, 8, -3, 32, 8, 1},
        {8, 8, 20, 0, 8, 20},   // narrower than the frames: width 0, count as given
    };
    for (const Row& row : rows) {
        const Sprite s = Sheet(row.w, row.h, row.frames);
        EXPECT_TRUE(s.IsLoaded());
        EXPECT_EQ(s.GetGrid(), GenericPoint<int>(row.frameWidth, row.frameHeight)) << row.w << "/" << row.frames;
        EXPECT_EQ(s.GetFrameCount(), row.count) << row.w << "/" << row.frames;
        EXPECT_EQ(s.GetClip().w, row.frameWidth);
        EXPECT_EQ(s.GetClip().h, row.frameHeight);
        EXPECT_EQ(s.GetWidth(), row.w);
    }
}

// Names are shared between sprites: each keeps its own, whatever became of the string it
// was made from, through copies and assignments, and the empty sprite has none.
TEST_F(SpriteTest, EverySpriteKeepsItsOwnNameThroughCopies) {
    const Sprite sheet = Sheet(16, 16, 1);
    const std::string names[] = {"tolvanu:a sheet long enough to live on the heap.png", "short.png", ""};
    std::vector<Sprite> made;
    for (const std::string& name : names) {
        std::string passing = name + "#tail";
        made.emplace_back(sheet.texture, std::string_view(passing).substr(0, name.size()), 1, 1.0f, 1, false);
        passing.assign(passing.size(), 'x');  // the view is gone: the sprite must not read it
    }
    Sprite assigned;
    for (size_t i = 0; i < made.size(); ++i) {
        const Sprite copy = made[i];
        assigned = made[i];
        EXPECT_EQ(made[i].GetName(), names[i]);
        EXPECT_EQ(copy.GetName(), names[i]);
        EXPECT_EQ(assigned.GetName(), names[i]);
    }
    EXPECT_EQ(Sprite().GetName(), "");
}

TEST_F(SpriteTest, EmptyHandleKeepsTheFrameCountAndZeroSizes) {
    const Sprite s(chain_ptr<SDL_Texture>(), "none", 4, 1.0f, 1, false);
    EXPECT_EQ(s.GetFrameCount(), 4);
    EXPECT_EQ(s.GetGrid(), GenericPoint<int>(0, 0));
    EXPECT_EQ(s.GetClip().w, 0);
    const Sprite zero(chain_ptr<SDL_Texture>(), "none", 0, 1.0f, 1, false);
    EXPECT_EQ(zero.GetFrameCount(), 1);
}

TEST_F(SpriteTest, SetGridUsesTheScaledSheet) {
    struct Row {
        float scale;
        int w, h;
        GenericPoint<int> grid;
        int count;
    };
    const Row rows[] = {{1, 100, 100, {32, 16}, 1}, {2, 8, 16, {8, 16}, 8}, {1, 0, 4, {0, 4}, 1}};
    for (const Row& row : rows) {
        Sprite s = Sheet(32, 16, 1);
        s.SetScaleX(row.scale);
        s.SetScaleY(row.scale);
        s.SetGrid(row.w, row.h);
        EXPECT_EQ(s.GetGrid(), row.grid);
        EXPECT_EQ(s.GetFrameCount(), row.count);
    }
}

TEST_F(SpriteTest, SetFrameSelectsColumnAndRow) {
    Sprite s = Sheet(64, 48, 4);
    s.SetGrid(16, 24);
    s.SetFrame(2, 1);
    EXPECT_EQ(s.GetClip().x, 32);
    EXPECT_EQ(s.GetClip().y, 24);
    EXPECT_EQ(s.GetClip().w, 16);
    EXPECT_EQ(s.GetClip().h, 24);
    s.SetFrame(5, -1);  // past the frame count: column 0, row kept
    EXPECT_EQ(s.GetFrame(), GenericPoint<float>(0, 1));
    EXPECT_EQ(s.GetClip().x, 0);
    EXPECT_EQ(s.GetClip().y, 24);
}

TEST_F(SpriteTest, AnimationStepsOneFramePerFrameTimeAndCountsRepeats) {
    Sprite s = Sheet(64, 16, 4);
    s.SetFrameTime(1.0f);
    s.SetRepeatTimes(1);
    s.Update(0.5f);
    EXPECT_EQ(s.GetFrame().x, 0);
    s.Update(0.5f);
    EXPECT_EQ(s.GetFrame().x, 1);
    EXPECT_EQ(s.GetClip().x, 16);
    s.Update(3.5f);  // one frame only, the rest of the time is dropped
    EXPECT_EQ(s.GetFrame().x, 2);
    EXPECT_FLOAT_EQ(s.frameClock, 0);
    EXPECT_FALSE(s.IsAnimationOver());
    s.Update(1);
    s.Update(1);
    EXPECT_EQ(s.GetFrame().x, 0);
    EXPECT_TRUE(s.IsAnimationOver());
    s.Update(1);  // it goes on cycling
    EXPECT_EQ(s.GetFrame().x, 1);
    s.ResetAnimation(false);
    EXPECT_EQ(s.GetFrame().x, 0);
    EXPECT_EQ(s.GetClip().x, 16);  // the clip waits for the next step
    EXPECT_FALSE(s.IsAnimationOver());
}

TEST_F(SpriteTest, ZeroFrameTimeAdvancesEveryCall) {
    Sprite s = Sheet(48, 16, 3);
    s.SetFrameTime(0);
    s.Update(0);
    s.Update(0);
    EXPECT_EQ(s.GetFrame().x, 2);
}

TEST_F(SpriteTest, MappedDrawFollowsScaleOffsetAndScreenTexture) {
    Sprite s = Sheet(16, 16, 1, shades::Lightest);
    Mapping(4, 16, 0);
    s.Render(10, 20, 0);
    const std::vector<uint32_t> inside = Read(SDL_Rect{56, 80, 64, 64});
    for (uint32_t p : inside) ASSERT_EQ(p, shades::Lightest);
    EXPECT_EQ(Pixel(55, 80), 0xFF000000u);
    EXPECT_EQ(Pixel(120, 80), 0xFF000000u);
    EXPECT_EQ(Pixel(56, 144), 0xFF000000u);

    ScreenManager* screen = ScreenManager::GetInstance();
    screen->screenSize = GenericPoint<int>(160, 144);
    ASSERT_TRUE(screen->MakeDefaultScreenAsTexture());
    Clear(0xFF000000);
    // Into the texture at logical size: the offset waits for the copy onto the window.
    s.Render(10, 20, 0);
    EXPECT_EQ(Pixel(10, 20), shades::Lightest);
    EXPECT_EQ(Pixel(25, 35), shades::Lightest);
    EXPECT_EQ(Pixel(26, 35), 0xFF000000u);
    EXPECT_EQ(Pixel(9, 20), 0xFF000000u);
    screen->ClearScreenTexture();
}

TEST_F(SpriteTest, ShakeIsAddedBeforeTruncation) {
    Sprite s = Sheet(4, 4, 1, shades::Light);
    ScreenManager::GetInstance()->shakeOffset = GenericPoint<float>(1.5f, 0);
    s.Render(10, 0, 0);
    EXPECT_EQ(Pixel(11, 0), shades::Light);
    EXPECT_EQ(Pixel(10, 0), 0xFF000000u);
}

TEST_F(SpriteTest, RawDrawIgnoresTheScreenMapping) {
    Sprite s = Sheet(16, 16, 1, shades::Dark);
    s.SetScaleX(2);
    s.SetScaleY(2);
    Mapping(4, 16, 0);
    s.RawRender(10, 20, 0);
    EXPECT_EQ(Pixel(10, 20), shades::Dark);
    EXPECT_EQ(Pixel(41, 51), shades::Dark);
    EXPECT_EQ(Pixel(42, 51), 0xFF000000u);
    EXPECT_EQ(Pixel(9, 20), 0xFF000000u);
}

// A scale is held at 160, where one source pixel spans the screen's width; the frame,
// drawn at it over the whole screen, plain or turned and flipped, is cut to the screen
// before the renderer sees it (a scale of 100000 held one frame for many seconds).
TEST_F(SpriteTest, AScaleIsHeldToWhatTheScreenShowsAndTheDrawCutToIt) {
    Sprite s = Sheet(16, 16, 1, shades::Light);
    s.SetScale(GenericPoint<float>(1e5f, 1e5f));
    ASSERT_EQ(s.GetScale(), GenericPoint<float>(160, 160));
    s.SetScaleX(-3e38f);
    EXPECT_EQ(s.GetScale(), GenericPoint<float>(-160, 160));
    s.SetScaleX(160);
    Mapping(4, 0, 0);
    for (const double angle : {0.0, 30.0}) {
        SCOPED_TRACE(angle);
        s.SetFlip(angle == 0 ? SDL_FLIP_NONE : SDL_FLIP_HORIZONTAL);
        Clear(0xFF000000);
        s.Render(-1000, -1000, angle);
        for (const uint32_t p : Read(SDL_Rect{0, 0, 640, 576})) ASSERT_EQ(p, shades::Light);
    }
}

TEST_F(SpriteTest, AlphaBelongsToTheSharedTexture) {
    Sprite a = Sheet(8, 8, 1, 0xFFFFFFFF);
    Sprite b = a;
    a.SetAlpha(128);
    EXPECT_EQ(b.GetAlpha(), 255);
    b.Render(0, 0, 0);
    const uint32_t p = Pixel(0, 0);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 2);
    // A constructor that makes the texture opaque again does so for every holder.
    ColorReplacer none;
    Sprite c(a.GetHandle(), "again", none, 1, 1.0f, 1, false);
    Clear(0xFF000000);
    b.Render(0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFFFu);
}

TEST_F(SpriteTest, TintAndCentre) {
    Sprite s = Sheet(8, 8, 1, 0xFFFFFFFF);
    s.ReBlend(255, 0, 0);
    s.Render(0, 0, 0);
    EXPECT_EQ(Pixel(3, 3), 0xFF0000FFu);
    s.SetCenter(GenericPoint<float>(7.9f, 3.2f));
    EXPECT_EQ(s.GetCenter(), GenericPoint<float>(7, 3));
    EXPECT_TRUE(s.hasCenter);
}

}  // namespace
