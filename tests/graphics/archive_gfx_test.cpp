/*
 * Exercises sprites, palettes, fonts and console text whose bytes come out of a mounted archive.
 * Before each test the fixture writes a small archive into a temporary folder and mounts it, so
 * names starting with gfx: resolve to its entries. The tests then open those names through the
 * drawing classes and check the results as pixels, sizes, shared cache entries and log lines.
 */
#include <gtest/gtest.h>

#include "core/console.h"
#include "graphics/screenconsole.h"
#include "graphics/assetmanager.h"
#include "graphics/customfont.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "resources/resourcemanager.h"
#include "support/archivewriter.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace {

// Assets read from a mounted archive, alias "gfx".
class ArchiveTest : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        testkit::HeadlessGraphics::SetUp();
        testkit::ArchiveWriter archive;
        // Eight pixels fill 4 x 2. Red sits in the low byte and alpha in the high one, so
        // 0xFF0000FF is opaque red.
        archive.Add("red.png", testkit::EncodePng(4, 2, std::vector<uint32_t>(8, 0xFF0000FF)));
        archive.Add("shade.png", testkit::EncodePng(2, 2, std::vector<uint32_t>(4, testkit::shades::Dark)));
        // The entry exists and can be read but does not decode, which is a different failure from
        // a name the archive lacks.
        archive.Add("text.png", "not an image at all");
        archive.Add("letras.kratt", testkit::ReadWholeFile(testkit::SourceContent("data/letras.kratt")));
        archive.Add("letras.png", testkit::ReadWholeFile(testkit::BuiltContent("data/letras.png")));
        archive.Add("font.ttf", testkit::ReadWholeFile(testkit::GameFolder() + "/data/ui-font.ttf"));
        ASSERT_TRUE(archive.Save(folder.File("gfx.krat")));
        ASSERT_TRUE(ResourceManager::GetInstance()->Load(folder.File("gfx.krat"), "gfx"));
    }
    // The resource manager is shared by the whole process, so a mount left here would still be
    // there for the next test.
    void TearDown() override {
        ResourceManager::GetInstance()->ClearAll();
        testkit::HeadlessGraphics::TearDown();
    }
    testkit::TempFolder folder;
};

TEST_F(ArchiveTest, SpritesOpenArchiveEntries) {
    Sprite s;
    ASSERT_TRUE(s.Open("gfx:red.png", false));
    EXPECT_EQ(s.GetWidth(), 4);
    s.Render(0, 0, 0);
    // The last pixel of the 4 x 2 picture, drawn from 0, 0.
    EXPECT_EQ(Pixel(3, 1), 0xFF0000FFu);
    const Sprite framed("gfx:red.png", 2, 1.0f, 1, false);
    EXPECT_TRUE(framed.texture == s.texture);  // the global cache keys the entry by name
    // Two frames share the 4 pixel width, which gives cells of 2 x 2.
    EXPECT_EQ(framed.GetGrid(), GenericPoint<int>(2, 2));

    AssetMannager cache;
    EXPECT_TRUE(cache.makeTexture(false, "gfx:red.png", false).loaded());
    ColorReplacer palette;
    palette.AddReplacer(testkit::shades::Dark, 0xFF00FF00);
    Sprite recoloured = cache.make<Sprite>("gfx:shade.png", palette);
    ASSERT_TRUE(recoloured.IsLoaded());
    recoloured.Render(10, 0, 0);
    // Drawn from 10, 0, the 2 x 2 picture ends at 11, 1; its dark shade has become green.
    EXPECT_EQ(Pixel(11, 1), 0xFF00FF00u);
}

TEST_F(ArchiveTest, AnEntryThatIsNoImageIsReportedTwice) {
    testkit::LogCapture log;
    AssetMannager* global = GlobalAssetManager::GetInstance();
    Sprite s;
    EXPECT_FALSE(s.Open("gfx:text.png", false));
    EXPECT_FALSE(s.IsLoaded());
    // The sprite loads through the global cache, so the first report carries that cache's id; the
    // second comes with the sprite's own message.
    EXPECT_TRUE(log.Mentions("[makeTexture] Failed to create. gfx:text.png in " + std::to_string(global->id)));
    EXPECT_TRUE(log.Mentions("Cannot load rwop sprite FAAAAIL [gfx:text.png]"));
    EXPECT_FALSE(s.Open("gfx:missing.png", false));
    EXPECT_TRUE(log.Mentions("Cannot load rwop sprite FAAAAIL [gfx:missing.png]"));
    EXPECT_EQ(Sprite::Preload("gfx:missing.png", true, false), nullptr);
    EXPECT_TRUE(log.Mentions("[Preload] Cannot preload rw sprite [gfx:missing.png]"));
}

TEST_F(ArchiveTest, FontsComeFromArchivesToo) {
    CustomFont font("gfx:letras.kratt");
    ASSERT_TRUE(font.loaded);
    EXPECT_EQ(font.GetSizes("Hi"), GenericPoint<float>(10, 7));
    font.SetSprite(Sprite("gfx:letras.png", 1, 1.0f, 1, false));
    EXPECT_TRUE(font.sheet.IsLoaded());

    Text a("gfx:font.ttf", 12, TextStyle::Blended, "archived", SDL_Color{255, 255, 255, 255}, 0, 0);
    Text b("gfx:font.ttf", 12, TextStyle::Solid, "again", SDL_Color{255, 255, 255, 255}, 0, 0);
    ASSERT_TRUE(a.IsWorking());
    // Style and words differ, yet the font is shared: its key is only the file name followed by
    // the size.
    EXPECT_EQ(a.GetFont(), b.GetFont());
    EXPECT_EQ(a.GetFontKey(), "gfx:font.ttf12");
    EXPECT_GT(a.GetWidth(), 0);
}

TEST_F(ArchiveTest, ConsoleLinesDrawWithTheEngineFont) {
    ASSERT_TRUE(ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/engine/enginedata.krat", "engine"));
    Console* console = Console::GetInstance(false);
    console->SetScreen(std::make_unique<ScreenConsole>());
    console->Begin();
    console->AddText("Hello, console", false);
    EXPECT_EQ(console->LineText(0), "Hello, console");
    // Checked before the lookup below, because indexing the table with an absent key would add an
    // empty entry.
    EXPECT_EQ(Text::assetTable.count("engine:default.ttf16"), 1u);
    ASSERT_NE(Text::assetTable["engine:default.ttf16"], nullptr);
    Clear(0xFF000000);
    console->Render(GenericPoint<float>(0, 0));
    int lit = 0;
    // On the black ground only drawn text can raise the red byte above 128.
    for (uint32_t p : Read(SDL_Rect{0, 0, 120, 20}))
        if ((p & 0xFF) > 128) ++lit;
    EXPECT_GT(lit, 20);
    console->EndScreen();
}

}  // namespace
