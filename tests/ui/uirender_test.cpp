// What a UI node draws and how its size follows its sprite and text, read back
// from a headless software renderer.
#include <gtest/gtest.h>

#include "graphics/assetmanager.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "uinode.h"

namespace shades = testkit::shades;

namespace {

// Draws nodes with a headless software renderer and reads single pixels or rectangles back to see
// what was painted and in which order. Sprites are made on the spot: a one-colour PNG is written
// to a temporary folder and loaded from there as a texture. Other checks need no drawing and
// compare a node's size after its sprite or text has changed.
const SDL_Color kWhite{255, 255, 255, 255};

class UIRender : public testkit::HeadlessGraphics {
protected:
    // A solid w x h sprite of one colour.
    Sprite Solid(int w, int h, uint32_t color) {
        // Size and colour are part of the file name, so two different sprites can't overwrite each
        // other's file within a test.
        const std::string name =
            "solid" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(color) + ".png";
        const std::vector<uint32_t> pixels(static_cast<size_t>(w * h), color);
        testkit::WriteWholeFile(folder.File(name), testkit::EncodePng(w, h, pixels));
        return Sprite(cache.makeTexture(false, folder.File(name), false), name, 1, 1.0f, 1, false);
    }
    static std::string FontPath() { return testkit::GameFolder() + "/data/ui-font.ttf"; }

    testkit::TempFolder folder;
    AssetMannager cache;
    // Nodes write to this log even from their destructor. As a fixture member it outlives the
    // nodes that are local to a test body.
    std::vector<std::string> log;
};

TEST_F(UIRender, ANodesImageCoversItsChildren) {
    RecordingNode mother("M", log);
    mother.sprite = Solid(8, 8, shades::Dark);
    auto* child = new RecordingNode("C", log, {4, 4});
    child->sprite = Solid(8, 8, shades::Light);
    mother.AddComponent(child);

    // The mother's image covers 0..7 and the child's 4..11 on both axes. So 5,5 lies under both
    // and shows who was drawn last, 10,10 belongs to the child alone, and 13,13 is background.
    mother.Render(GenericPoint<float>(0, 0));
    EXPECT_EQ(Pixel(5, 5), shades::Dark) << "the mother is drawn after her child";
    EXPECT_EQ(Pixel(10, 10), shades::Light);
    EXPECT_EQ(Pixel(13, 13), 0xFF000000u);

    child->Close();
    // Without wiping the picture, the child's pixels from the first drawing would still be there
    // and hide whether it was drawn again.
    Clear(0xFF000000);
    mother.Render(GenericPoint<float>(0, 0));
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u) << "a closed child is not drawn";

    mother.Hide();
    Clear(0xFF000000);
    mother.Render(GenericPoint<float>(0, 0));
    EXPECT_EQ(Pixel(5, 5), 0xFF000000u) << "a hidden node draws nothing";
}

TEST_F(UIRender, RefreshGrowsToTheSpriteInWholePixels) {
    struct Row {
        float w, h;
        int spriteW, spriteH;
        float scale;
        float wantW, wantH;
    };
    // Each axis is settled by itself: the old size loses its fraction, and the scaled sprite wins
    // if it is larger. 10.7 becomes 10 and stays above the sprite's 8; a width of 3 with an 8
    // pixel sprite at scale 2 becomes 16; 20 doesn't shrink to 8.
    const Row rows[] = {
        {10.7f, 0, 8, 4, 1, 10, 4},
        {3, 9.9f, 8, 4, 1, 8, 9},
        {3, 3, 8, 4, 2, 16, 8},
        {20, 20, 8, 4, 1, 20, 20},
    };
    for (const Row& row : rows) {
        UIBase node;
        node.w = row.w;
        node.h = row.h;
        node.sprite = Solid(row.spriteW, row.spriteH, shades::Darkest);
        node.sprite.SetScale(GenericPoint<float>(row.scale, row.scale));
        node.Refresh();
        EXPECT_EQ(node.w, row.wantW) << row.w;
        EXPECT_EQ(node.h, row.wantH) << row.h;
    }
}

TEST_F(UIRender, ANodeTakesACopyOfATextAndDrawsItAtItsCorner) {
    Text given(FontPath(), 12, TextStyle::Solid, "hello", kWhite, 0, 0);
    ASSERT_TRUE(given.IsWorking());
    SDL_Texture* givenTexture = given.GetTexture();
    UIBase node;
    node.position = GenericPoint<float>(20, 30);
    node.SetTextObj(given);
    EXPECT_EQ(node.GetText(), "hello");
    // The test wrote only the position; the absolute x is brought up to date by taking over the
    // text.
    EXPECT_EQ(node.x, 20);
    EXPECT_FLOAT_EQ(node.w, given.GetWidth());
    EXPECT_FLOAT_EQ(node.h, given.GetHeight());
    EXPECT_EQ(given.GetTexture(), givenTexture) << "the given text keeps its texture";

    node.Render(GenericPoint<float>(0, 0));
    ASSERT_NE(node.text.GetTexture(), nullptr);
    EXPECT_NE(node.text.GetTexture(), givenTexture) << "the node draws with a texture of its own";
    int lit = 0;
    // The glyphs' exact pixels depend on the font, so one lit pixel inside the node's rectangle is
    // enough.
    for (uint32_t p : Read(SDL_Rect{20, 30, static_cast<int>(node.w), static_cast<int>(node.h)}))
        if (p != 0xFF000000u) ++lit;
    EXPECT_GT(lit, 0);
    // This block ends at column 19 and row 29, right before the node's corner, so text drawn at
    // the wrong origin would light it.
    for (uint32_t p : Read(SDL_Rect{0, 0, 20, 30})) EXPECT_EQ(p, 0xFF000000u);

    const float before = node.w;
    // The result is false although the text does change, as the next lines show, so it must not be
    // read as a failure.
    EXPECT_FALSE(node.SetTextStr("hello, world"));
    EXPECT_EQ(node.GetText(), "hello, world");
    EXPECT_GT(node.w, before);
    EXPECT_EQ(given.GetText(), "hello");
}

TEST_F(UIRender, ANodeWithoutATextIgnoresTextCalls) {
    UIBase node;
    EXPECT_FALSE(node.SetTextStr("never"));
    node.SetAlpha(10);
    EXPECT_EQ(node.GetText(), "");
    EXPECT_EQ(node.w, 0);
    EXPECT_EQ(node.text.alpha, 255);
}

}  // namespace
