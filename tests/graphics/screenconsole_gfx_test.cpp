// The console's lines on screen: each shows no more than the screen can, and
// scrolling moves lines with their textures instead of rendering them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/screenconsole.h"
#include "resources/resourcemanager.h"
#include "support/files.h"
#include "support/headlessgraphics.h"

namespace {

class ScreenConsoleTest : public testkit::HeadlessWithEngine {
protected:
    void SetUp() override {
        HeadlessWithEngine::SetUp();
        if (HasFatalFailure()) return;
        lines.Begin(25, 300);
    }
    void TearDown() override {
        lines.End();
        HeadlessWithEngine::TearDown();
    }

    ScreenConsole lines;
};

// No glyph is narrower than a pixel: the 160 columns of the logical screen show 160
// characters at most, counted as UTF-8 characters, never cut inside one.
TEST_F(ScreenConsoleTest, ALineShowsNoMoreThanTheScreenIsWide) {
    SDL_RenderSetLogicalSize(renderer, 160, 144);
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {std::string(1 << 20, 'x'), std::string(160, 'x')},
        {std::string(160, 'y'), std::string(160, 'y')},
        {accents, accents.substr(0, 320)},
        {"short", "short"},
        {"", ""},
    };
    int line = 0;
    for (const Case& c : cases) {
        lines.Show(c.text);
        EXPECT_EQ(lines.LineText(line), c.shown) << c.text.size();
        ++line;
    }
    EXPECT_NE(lines.LineTexture(0), nullptr) << "a cut line still renders";
}

TEST_F(ScreenConsoleTest, WithoutALogicalSizeTheWindowsWidthCounts) {
    lines.Show(std::string(5000, 'z'));
    EXPECT_EQ(lines.LineText(0), std::string(640, 'z'));
}

TEST_F(ScreenConsoleTest, ScrollingMovesTheLinesWithTheirTextures) {
    for (int i = 0; i < 25; ++i) lines.Show("line " + std::to_string(i));
    std::vector<SDL_Texture*> before;
    for (int i = 0; i < 25; ++i) {
        before.push_back(lines.LineTexture(i));
        ASSERT_NE(before.back(), nullptr) << i;
    }
    lines.Show("line 25");
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(lines.LineText(i), "line " + std::to_string(i + 1));
        EXPECT_EQ(lines.LineTexture(i), before[i + 1]) << i;
    }
    EXPECT_EQ(lines.LineText(24), "line 25");
    EXPECT_EQ(lines.UsedLines(), 25);
}

}  // namespace
