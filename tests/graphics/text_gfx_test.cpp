/*
 * Exercises Text, which renders a string with a cached font into a texture and draws it, by
 * comparing pointers, log lines and pixels read back from a headless renderer. TrueType fonts sit
 * in the static Text::assetTable and bitmap fonts in Text::customTable, so the table sizes
 * expected here hold only if both tables are empty when a test starts. The pixel tests use the
 * Shaded style, whose background fills the text box: they set background, call RemakeTexture(true)
 * to bring it into the texture, and then Render.
 */
#include <gtest/gtest.h>

#include "core/app/gamebase.h"
#include "graphics/customfont.h"
#include "graphics/text.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace {

std::string FontPath() { return testkit::GameFolder() + "/data/ui-font.ttf"; }

const SDL_Color kWhite{255, 255, 255, 255};

class TextTest : public testkit::HeadlessGraphics {};

TEST_F(TextTest, FontsAreSharedByPathAndSize) {
    Text a(FontPath(), 8, TextStyle::Solid, "one", kWhite, 0, 0);
    Text b(FontPath(), 8, TextStyle::Blended, "two", kWhite, 0, 0);
    Text c(FontPath(), 12, TextStyle::Solid, "three", kWhite, 0, 0);
    ASSERT_TRUE(a.IsWorking());
    EXPECT_EQ(a.GetFont(), b.GetFont());
    EXPECT_NE(a.GetFont(), c.GetFont());
    // The key is the path followed directly by the size, with no separator: "...ui-font.ttf" at 12
    // gives "...ui-font.ttf12". Style is not part of it, so the Solid and Blended texts at size 8
    // share one entry and three texts make two.
    EXPECT_EQ(c.GetFontKey(), FontPath() + "12");
    EXPECT_EQ(Text::assetTable.size(), 2u);
    EXPECT_NE(a.GetTexture(), nullptr);
    EXPECT_GT(a.GetWidth(), 0);
    EXPECT_GT(c.GetHeight(), a.GetHeight());
    a.SetScaleX(2);
    // The width field holds the unscaled size; GetWidth applies the scale.
    EXPECT_FLOAT_EQ(a.GetWidth(), a.width * 2);
}

TEST_F(TextTest, MissingFontLeavesANullEntryAndANotReadyText) {
    testkit::LogCapture log;
    const std::string missing = "no-such-font.ttf";
    Text t(missing, 10, TextStyle::Solid, "hello", kWhite, 0, 0);
    EXPECT_FALSE(t.IsWorking());
    EXPECT_TRUE(log.Mentions("[InternalSetFont] Cannot load font [" + missing + "10] because "));
    // The count must come before the lookup: operator[] would itself insert a null entry and make
    // the next check pass.
    ASSERT_EQ(Text::assetTable.count(missing + "10"), 1u);
    EXPECT_EQ(Text::assetTable[missing + "10"], nullptr);
    // Not ready: the colour is not even stored, so the next font renders the old one.
    t.SetColor(SDL_Color{255, 0, 0, 255});
    t.SetFont(FontPath());
    ASSERT_TRUE(t.IsWorking());
    // Green tells the two colours apart: the original white has 255, the refused red has 0.
    EXPECT_EQ(t.GetColor().g, 255);
    Text again(missing, 10, TextStyle::Solid, "x", kWhite, 0, 0);
    EXPECT_EQ(log.CountMentions("Cannot load font [" + missing + "10]"), 2);  // tried again
    t.Render(0, 0, 0);
}

TEST_F(TextTest, StyleShowsOnlyAfterTheNextRendering) {
    Text t(FontPath(), 16, TextStyle::Solid, "Hi", kWhite, 0, 0);
    SDL_Texture* solid = t.GetTexture();
    t.SetStyle(TextStyle::Shaded);
    EXPECT_EQ(t.GetStyle(), TextStyle::Shaded);
    EXPECT_EQ(t.GetTexture(), solid);
    t.background = SDL_Color{0, 0, 255, 255};
    t.RemakeTexture(true);
    EXPECT_NE(t.GetTexture(), nullptr);
    t.Render(0, 0, 0);
    // Pixel packs alpha, blue, green and red from the high byte down, so blue {0, 0, 255, 255}
    // reads as 0xFFFF0000.
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);  // the shaded background
}

TEST_F(TextTest, AlignmentMovesTheCornerByTheScaledSize) {
    struct Row {
        TextRenderStyle align;
        int x, y;
    };
    // With a 40 x 10 box at (100, 50), Left moves the corner to 100 - 40 = 60, HalfLeft to 100 -
    // 20 = 80, Up to 50 - 10 = 40 and HalfUp to 50 - 5 = 45.
    const Row rows[] = {{0, 100, 50}, {TextAlign::Left | TextAlign::HalfUp, 60, 45},
                        {TextAlign::Up, 100, 40}, {TextAlign::HalfLeft, 80, 50}};
    for (const Row& row : rows) {
        Text t(FontPath(), 16, TextStyle::Shaded, "box", kWhite, 0, 0);
        t.background = SDL_Color{255, 0, 0, 255};
        t.RemakeTexture(true);
        // A fixed size replaces the measured one, so the expected corners do not depend on the
        // font's metrics.
        t.width = 40;
        t.height = 10;
        Clear(0xFF000000);
        t.Render(100, 50, row.align);
        EXPECT_EQ(Pixel(row.x, row.y), 0xFF0000FFu) << row.align;
        EXPECT_EQ(Pixel(row.x - 1, row.y), 0xFF000000u) << row.align;
        EXPECT_EQ(Pixel(row.x + 39, row.y + 9), 0xFF0000FFu) << row.align;
        EXPECT_EQ(Pixel(row.x + 40, row.y + 10), 0xFF000000u) << row.align;
    }
}

TEST_F(TextTest, TextOffsetAndScreenScaleApply) {
    Text t(FontPath(), 16, TextStyle::Shaded, "box", kWhite, 5, 0);
    t.background = SDL_Color{255, 0, 0, 255};
    t.RemakeTexture(true);
    t.width = 10;
    t.height = 4;
    Mapping(2, 3, 0);
    t.Render(10, 10, 0);
    // The text's own offset is scaled with the position: (10 + 5) * 2 = 30, then 3 for the screen
    // shift. The 10 x 4 box becomes 20 x 8, ending at column 33 + 19 and row 27.
    EXPECT_EQ(Pixel(3 + 30, 20), 0xFF0000FFu);
    EXPECT_EQ(Pixel(3 + 29, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(3 + 30 + 19, 27), 0xFF0000FFu);
    EXPECT_EQ(Pixel(3 + 30 + 20, 27), 0xFF000000u);
}

TEST_F(TextTest, CopiesRenderTheirOwnTexture) {
    Text* original = new Text(FontPath(), 16, TextStyle::Shaded, "copy", kWhite, 0, 0);
    original->background = SDL_Color{0, 255, 0, 255};
    original->RemakeTexture(true);
    Text copy(*original);
    EXPECT_EQ(copy.GetTexture(), nullptr);
    Text assigned;
    assigned = *original;
    // Deleting the original before either Render shows that neither copy depends on its texture.
    delete original;
    copy.Render(0, 0, 0);
    EXPECT_NE(copy.GetTexture(), nullptr);
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
    assigned.Render(0, 20, 0);
    EXPECT_EQ(Pixel(0, 20), 0xFF00FF00u);
}

TEST_F(TextTest, EmptyStringsAreNeverRendered) {
    Text t(FontPath(), 16, TextStyle::Solid, "", kWhite, 0, 0);
    EXPECT_TRUE(t.IsWorking());
    EXPECT_EQ(t.GetTexture(), nullptr);
    t.SetText("now");
    SDL_Texture* kept = t.GetTexture();
    ASSERT_NE(kept, nullptr);
    t.SetText("");
    EXPECT_EQ(t.GetText(), "");
    // The string and the texture now disagree: GetText is empty while "now" is still the picture.
    EXPECT_EQ(t.GetTexture(), kept);
}

TEST_F(TextTest, NothingIsRenderedOnceTheApplicationStops) {
    Text t(FontPath(), 16, TextStyle::Solid, "before", kWhite, 0, 0);
    SDL_Texture* before = t.GetTexture();
    g_game.RequestQuit();
    t.SetText("after");
    EXPECT_EQ(t.GetText(), "after");
    EXPECT_EQ(t.GetTexture(), before);
}

TEST_F(TextTest, CopyTextureHandsTheTextureOver) {
    Text t(FontPath(), 16, TextStyle::Solid, "mine", kWhite, 0, 0);
    SDL_Texture* taken = t.CopyTexture();
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(t.GetTexture(), taken);
    // Ownership passed to the caller, so the test has to destroy the texture itself.
    SDL_DestroyTexture(taken);
    t.Close();
    EXPECT_FALSE(t.IsWorking());
    // Close dropped the font but not its path, so a new size is enough to load it again.
    t.SetFontSize(20);
    EXPECT_TRUE(t.IsWorking());
    EXPECT_EQ(t.GetFontKey(), FontPath() + "20");
}

TEST_F(TextTest, BitmapTextMeasuresWithItsFontAndSurvivesClose) {
    testkit::TempFolder folder;
    testkit::WriteWholeFile(folder.File("tiny.kratt"), "t=>x<=\nA,0,0,5,7,1,0,0,0,0;\nB,5,0,4,8,1,0,0,0,0;\n=>end<=");
    Text t(folder.File("tiny.kratt"), "AB", 0, 0);
    EXPECT_TRUE(t.IsWorking());
    // Each glyph advances one pixel more than its width: A takes 5 + 1 and B takes 4 + 1, giving
    // 11, and "AAA" gives 18. The height is that of the taller glyph, 8.
    EXPECT_FLOAT_EQ(t.GetWidth(), 11);
    EXPECT_FLOAT_EQ(t.GetHeight(), 8);
    t.SetText("AAA");
    EXPECT_FLOAT_EQ(t.GetWidth(), 18);
    Text other(folder.File("tiny.kratt"), "B", 0, 0);
    EXPECT_EQ(Text::customTable.size(), 1u);
    t.Close();
    EXPECT_TRUE(t.IsWorking());
}

}  // namespace
