/*
 * Checks how a text descriptor becomes a table of glyph numbers, how a text is measured from that
 * table, and how glyphs cut from a sheet land on the screen. The parsing and measuring tests write
 * small descriptors of their own and need no renderer or sheet, since sizes come from the numbers
 * alone. The last tests take the game's descriptor and compare it with the text grid of the same
 * sheet, so the expected picture does not come from the drawing code. A font needs its sprite set
 * before it can show anything.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "graphics/assetmanager.h"
#include "graphics/customfont.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace shades = testkit::shades;
using testkit::SourceContent;
using testkit::TempFolder;

namespace {

struct Glyph {
    unsigned char c;
    Letter expected;
};

// The constructor does the parsing, so the font comes back complete. A second call on the same
// folder overwrites the descriptor.
CustomFont FontFrom(const TempFolder& folder, const std::string& descriptor) {
    testkit::WriteWholeFile(folder.File("font.kratt"), descriptor);
    return CustomFont(folder.File("font.kratt"));
}

bool Same(const Letter& a, const Letter& b) {
    return a.sheetX == b.sheetX && a.sheetY == b.sheetY && a.width == b.width && a.height == b.height &&
           a.advance == b.advance && a.lineAdvance == b.lineAdvance && a.offsetX == b.offsetX &&
           a.offsetY == b.offsetY && a.newline == b.newline && a.present == b.present;
}

TEST(CustomFontParse, DescriptorEntriesBecomeGlyphs) {
    struct Row {
        // The count catches glyphs that the list does not name, such as one made from a misread
        // separator. A null logLine means the log is not checked for that row.
        const char* name;
        std::string descriptor;
        std::vector<Glyph> glyphs;
        size_t count;
        const char* logLine = nullptr;
    };
    const Letter a{0, 0, 5, 7, 1, 0, 0, 0, false, true};
    // An entry is a character, or % and its code, then nine numbers up to ';'. Codes are needed
    // for characters the format itself uses: 37 is '%', 59 is ';' and 10 the line break. The
    // character after ';' is skipped as the line end, so in "0;B,1" the B is swallowed and the
    // comma becomes the glyph.
    const Row rows[] = {
        {"one entry", "f=>x<=\nA,0,0,5,7,1,0,0,0,0;\n=>end<=", {{'A', a}}, 1},
        {"separators and signs", "=><=\r\n\nB 1 2 3 4 5 6 -7 -8 1;", {{'B', {1, 2, 3, 4, 5, 6, -7, -8, true, true}}}, 1},
        {"percent codes", "=><=\n%10,0,0,0,0,0,10,0,0,1;\n%37,1,1,1,1,1,1,1,1,0;\n%59,2,2,2,2,2,2,2,2,0;",
         {{10, {0, 0, 0, 0, 0, 10, 0, 0, true, true}}, {'%', {1, 1, 1, 1, 1, 1, 1, 1, false, true}},
          {';', {2, 2, 2, 2, 2, 2, 2, 2, false, true}}},
         3},
        {"digit glyph", "=><=\n7,9,8,7,6,5,4,3,2,0;", {{'7', {9, 8, 7, 6, 5, 4, 3, 2, false, true}}}, 1},
        {"glyph right after ';' is lost", "=><=\nA,0,0,5,7,1,0,0,0,0;B,1,1,1,1,1,1,1,1,0;",
         {{'A', a}, {',', {1, 1, 1, 1, 1, 1, 1, 1, false, true}}}, 2},
        {"later definition wins", "=><=\nA,9,9,9,9,9,9,9,9,0;\nA,0,0,5,7,1,0,0,0,0;", {{'A', a}}, 1},
        {"nothing after the end marker", "=><=\nA,0,0,5,7,1,0,0,0,0;\n=>end<=\nB,1,1,1,1,1,1,1,1,0;", {{'A', a}}, 1},
        {"too few numbers", "=><=\nA,0,0,5,7,1,0,0,0,0;\nC,1,2,3;", {{'A', a}}, 1, "[CustomFont::CustomFont] Glyph 67 of ["},
        {"no markers", "\nA,0,0,5,7,1,0,0,0,0;", {}, 0, "[CustomFont::CustomFont] No glyph table in ["},
        {"no entries", "=>x<=", {}, 0},
        // Numbers near INT_MAX would overflow the sizes: no sheet holds such a glyph.
        {"a number near INT_MAX", "=><=\nA,0,0,5,7,1,0,0,0,0;\nB,0,0,2147483647,7,2147483647,0,0,0,0;", {{'A', a}},
         1, "[CustomFont::CustomFont] Glyph 66 of ["},
        {"a number beyond 4096", "=><=\nB,0,0,4,4,0,0,-4097,0,0;", {}, 0, "has a number beyond 4096 pixels; left out"},
        {"4096 itself", "=><=\nB,4096,-4096,4096,4096,4096,4096,-4096,4096,1;",
         {{'B', {4096, -4096, 4096, 4096, 4096, 4096, -4096, 4096, true, true}}}, 1},
        {"a bad redefinition drops the glyph", "=><=\nA,0,0,5,7,1,0,0,0,0;\nA,0,0,5,7,1,0,9999,0,0;", {}, 0,
         "[CustomFont::CustomFont] Glyph 65 of ["},
    };
    for (const Row& row : rows) {
        // A new folder and log for each row, so that a message from an earlier row cannot satisfy
        // this one.
        TempFolder folder;
        testkit::LogCapture log;
        const CustomFont font = FontFrom(folder, row.descriptor);
        // True even for rows without a glyph table: the flag tells that the file could be read,
        // not that it held glyphs.
        EXPECT_TRUE(font.loaded) << row.name;
        EXPECT_EQ(font.letters.size(), row.count) << row.name;
        for (const Glyph& g : row.glyphs) {
            const auto found = font.letters.find(g.c);
            ASSERT_NE(found, font.letters.end()) << row.name << " " << int(g.c);
            EXPECT_TRUE(Same(found->second, g.expected)) << row.name << " " << int(g.c);
        }
        if (row.logLine != nullptr) {
            EXPECT_TRUE(log.Mentions(row.logLine)) << row.name;
        }
    }
}

TEST(CustomFontParse, MissingDescriptorGivesAFontThatDrawsNothing) {
    testkit::LogCapture log;
    CustomFont font("no/such.kratt");
    EXPECT_FALSE(font.loaded);
    EXPECT_TRUE(log.Mentions("[CustomFont::CustomFont] Cannot load [no/such.kratt]"));
    EXPECT_EQ(font.GetSizes("abc"), GenericPoint<float>(0, 0));
    EXPECT_EQ(font.Render("abc", 0, 0, 255), GenericPoint<float>(0, 0));
}

TEST(CustomFontLayout, SizesFollowThePen) {
    TempFolder folder;
    CustomFont font = FontFrom(folder,
                               "=><=\nA,0,0,5,7,1,0,0,0,0;\nB,5,0,4,8,1,0,0,0,0;"
                               "\n%10,0,0,0,0,0,10,0,0,1;\nT,0,0,3,2,0,0,4,9,0;");
    struct Row {
        std::string text;
        GenericPoint<float> size;
    };
    // "AB" is 5 + 1 + 4 + 1 = 11 wide and as high as the taller glyph, 8. In "A\nB" the wider line
    // counts, 6 against 5, and the height is the line advance of 10 without B's own height added.
    // T's offsets of 4 and 9 do not enter its size.
    const Row rows[] = {{"", {0, 0}},   {"???", {18, 0}},   {"AB", {11, 8}},
                        {"A\nB", {6, 10}}, {"A\n", {6, 10}}, {"T", {3, 2}}};
    for (const Row& row : rows) EXPECT_EQ(font.GetSizes(row.text), row.size) << row.text;
}

// The widest glyph a descriptor may give, over a text of any length: the pen goes
// past the range of int without wrapping.
TEST(CustomFontLayout, ALongTextOfWideGlyphsMeasuresWithoutOverflow) {
    TempFolder folder;
    CustomFont font = FontFrom(folder, "=><=\nW,0,0,4096,4096,4096,4096,0,0,0;");
    const std::string text(300000, 'W');
    const GenericPoint<float> size = font.GetSizes(text);
    // Each glyph moves the pen by 4096 + 4096 = 8192, so the width is 2457600000, beyond the int
    // limit of 2147483647. Both products are exact in a float, which allows comparing for
    // equality.
    EXPECT_EQ(size.x, 300000.0f * 8192.0f);
    EXPECT_EQ(size.y, 300000.0f * 4096.0f);
    // The start lies only 647 below the int limit, so the first glyph already passes it.
    EXPECT_EQ(font.Render(text, 2147483000, 2147483000, 255), size) << "drawing far off screen changes nothing";
}

// The letras sheet as the build drew it, and the grid it was drawn from.
class LetrasTest : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        testkit::HeadlessGraphics::SetUp();
        std::ifstream in(SourceContent("data/letras.png.txt"));
        // Lines starting with '#' are left out, so that index y of the grid is row y of the sheet.
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') grid.push_back(line);
    }
    std::vector<std::string> grid;
};

TEST_F(LetrasTest, GameFontDefinesEveryPrintableCharacter) {
    CustomFont font(SourceContent("data/letras.kratt"));
    ASSERT_TRUE(font.loaded);
    // Codes 32 to 126. The space needs a width too, and a cell must end inside the sheet, or
    // drawing would read past the grid's picture.
    for (int c = 32; c < 127; ++c) {
        const auto found = font.letters.find(static_cast<unsigned char>(c));
        ASSERT_NE(found, font.letters.end()) << c;
        EXPECT_GT(found->second.width, 0) << c;
        EXPECT_LE(found->second.sheetX + found->second.width, static_cast<int>(grid[0].size())) << c;
        EXPECT_LE(found->second.sheetY + found->second.height, static_cast<int>(grid.size())) << c;
    }
    EXPECT_TRUE(font.letters[10].newline);
    EXPECT_EQ(font.GetSizes("Hi"), GenericPoint<float>(5 + 1 + 3 + 1, 7));
}

TEST_F(LetrasTest, BitmapStringIsDrawnGlyphByGlyph) {
    CustomFont font(SourceContent("data/letras.kratt"));
    ColorReplacer palette;
    // The sheet's white background becomes transparent and its dark ink white, so only ink is seen
    // on the screen.
    palette.AddReplacer(shades::White, 0);
    palette.AddReplacer(shades::Darkest, shades::White);
    AssetMannager cache;
    font.SetSprite(cache.make<Sprite>(testkit::BuiltContent("data/letras.png"), palette));
    ASSERT_TRUE(font.sheet.IsLoaded());
    const std::string text = "Ok, 42!";
    Mapping(2, 0, 0);
    const GenericPoint<float> size = font.RenderCentered(text, GenericPoint<int>(80, 10), 255);
    // Centring puts half the width left of x = 80; the cast drops the half pixel of an odd width.
    const int left = static_cast<int>(80 - 0.5 * size.x);
    // Expected picture: each glyph's cell of the grid at its pen position.
    std::vector<std::string> expected(9, std::string(static_cast<size_t>(size.x), '.'));
    int pen = 0;
    for (char c : text) {
        const Letter& g = font.letters[static_cast<unsigned char>(c)];
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (grid[g.sheetY + y][g.sheetX + x] == '1') expected[y][pen + x] = '1';
        // The same step as in measuring, width plus advance, so the pen ends at size.x and stays
        // within the expected rows.
        pen += g.width + g.advance;
    }
    // Logical units are doubled by the mapping: y = 10 starts at pixel 20, and 9 rows take 18.
    const std::vector<uint32_t> pixels = Read(SDL_Rect{left * 2, 20, static_cast<int>(size.x) * 2, 18});
    for (int y = 0; y < 9; ++y) {
        std::string row;
        // One logical pixel covers a 2 x 2 block, of which the top left is sampled. For a text 40
        // wide a line holds 80 pixels, so x = 3, y = 1 is index 2 * 80 + 6 = 166.
        for (int x = 0; x < static_cast<int>(size.x); ++x)
            row += pixels[static_cast<size_t>(y * 2) * static_cast<size_t>(size.x) * 2 + static_cast<size_t>(x) * 2] == shades::White ? '1' : '.';
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

}  // namespace
