/*
 * Checks how colours are exchanged while an image loads, first in the replacer's table alone and
 * then from file to screen. The loader tests write small PNGs into a temporary folder, load them
 * with or without a palette, draw them and read the pixels back. Colours are whole 32-bit words
 * with alpha in the top byte and red in the lowest, and a replacer matches the entire word.
 * Looking a colour up also records it, so a palette changes as images pass through it. Failed
 * loads are judged by their null result and by the lines they log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "graphics/assetmanager.h"
#include "graphics/colorreplacer.h"
#include "graphics/renderhelp.h"
#include "graphics/sprite.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"

namespace shades = testkit::shades;
using testkit::EncodePng;
using testkit::WriteWholeFile;

namespace {

constexpr uint32_t kRed = 0xFF0000FF;
// Red is the lowest byte: 0xFF404080 is red 0x80, green 0x40 and blue 0x40, opaque. The four
// differ, so a shade given the wrong entry shows.
constexpr uint32_t kPalette[4] = {0xFF101010, 0xFF404080, 0xFF8080C0, 0xFFE0E0F0};

// The level's palette: white becomes transparent, the four shades its four colours.
ColorReplacer LevelPalette() {
    ColorReplacer r;
    r.AddReplacer(shades::White, 0);
    r.AddReplacer(shades::Darkest, kPalette[0]);
    r.AddReplacer(shades::Dark, kPalette[1]);
    r.AddReplacer(shades::Light, kPalette[2]);
    r.AddReplacer(shades::Lightest, kPalette[3]);
    return r;
}

// An unknown colour comes back unchanged and is recorded all the same. A replacement is not looked
// up again, so 10 gives 20 even though 20 has an entry of its own. Alpha is part of the key: the
// darkest shade at another alpha finds no entry.
TEST(ColorReplacerTable, LooksUpRecordsAndNeverChains) {
    struct Row {
        std::vector<std::pair<unsigned, unsigned>> adds;
        unsigned ask;
        unsigned answer;
    };
    const Row rows[] = {
        {{}, 0x12345678, 0x12345678},
        {{{1, 2}, {1, 3}}, 1, 3},           // the second replacement holds
        {{{10, 20}, {20, 30}}, 10, 20},     // no chaining
        {{{shades::Darkest, 5}}, shades::Darkest & 0x80FFFFFF, shades::Darkest & 0x80FFFFFF},
    };
    for (const Row& row : rows) {
        ColorReplacer r;
        for (auto [from, to] : row.adds) r.AddReplacer(from, to);
        EXPECT_EQ(r.Get(row.ask), row.answer);
        EXPECT_EQ(r.replaced.count(row.ask), 1u);
    }
    ColorReplacer r;
    EXPECT_EQ(r.Get(7), 7u);
    r.AddReplacer(7, 8);  // a colour seen before still takes a later entry
    EXPECT_EQ(r.Get(7), 8u);
    // A copy has a table of its own, so an entry added to the source afterwards must not show in
    // it. The lookup is made on a second copy that is not const, since Get records what it is
    // asked.
    const ColorReplacer copy = r;
    r.AddReplacer(9, 10);
    ColorReplacer stillCopy = copy;
    EXPECT_EQ(stillCopy.Get(9), 9u);
    r.clear();
    EXPECT_EQ(r.Get(7), 7u);
}

// The test images use these constants while palettes may be packed by FormatRGBA. Both must give
// the same word, here 0xFF092D1B for 27, 45, 9, or lookups would miss.
TEST(ColorReplacerTable, BasePaletteWords) {
    EXPECT_EQ(RenderHelp::FormatRGBA(27, 45, 9, 255), shades::Darkest);
    EXPECT_EQ(RenderHelp::FormatRGBA(64, 106, 21, 255), shades::Dark);
    EXPECT_EQ(RenderHelp::FormatRGBA(121, 202, 40, 255), shades::Light);
    EXPECT_EQ(RenderHelp::FormatRGBA(202, 237, 167, 255), shades::Lightest);
}

class LoaderTest : public testkit::HeadlessGraphics {
protected:
    testkit::TempFolder folder;
};

TEST_F(LoaderTest, PalettisedSpriteIsPlacedByTheScreenMappingWithItsColoursReplaced) {
    // One row: white, the four shades, and a shade at half alpha, which has no entry.
    const uint32_t halfDark = (shades::Dark & 0x00FFFFFF) | 0x80000000;
    const std::vector<uint32_t> row = {shades::White, shades::Darkest, shades::Dark,
                                       shades::Light, shades::Lightest, halfDark};
    WriteWholeFile(folder.File("art.png"), EncodePng(6, 1, row));
    ColorReplacer palette = LevelPalette();
    AssetMannager cache;
    Sprite s = cache.make<Sprite>(folder.File("art.png"), palette);
    ASSERT_TRUE(s.IsLoaded());
    Clear(kRed);
    Mapping(4, 16, 8);
    s.Render(10, 20, 0);
    // Logical (10, 20) at scale 4 with offset (16, 8): window (56, 88), 4 x 4 per pixel.
    auto at = [&](int px) { return Pixel(56 + px * 4 + 1, 88 + 2); };
    // White was replaced by 0, whose alpha is 0 too, so the red background shows through.
    EXPECT_EQ(at(0), kRed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(1 + i), kPalette[i]) << i;
    const uint32_t blended = at(5);
    // Green is measured because the red background has none: 106 * 128 / 255 is about 53.
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 106 / 2, 2);  // drawn as it was, at half alpha
    EXPECT_EQ(Pixel(55, 88), kRed);
    EXPECT_EQ(Pixel(56 + 6 * 4, 88), kRed);
    EXPECT_EQ(Pixel(57, 92), kRed);
}

TEST_F(LoaderTest, PaletteLoaderKeepsUnknownPixelsExactly) {
    const std::vector<uint32_t> pixels = {0x7F123456, shades::Darkest};
    WriteWholeFile(folder.File("odd.png"), EncodePng(2, 1, pixels));
    ColorReplacer palette = LevelPalette();
    SDL_Texture* texture = Sprite::Preload(folder.File("odd.png"), palette, false);
    ASSERT_NE(texture, nullptr);
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 2, 1);
    SDL_SetRenderTarget(renderer, target);
    // Without blending the copy writes colour and alpha as they are. Blended, a pixel at alpha
    // 0x7F would mix with the target and could not be compared exactly. The target is 2 x 1 as
    // well, so nothing is scaled.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    EXPECT_EQ(Pixel(0, 0), 0x7F123456u);
    EXPECT_EQ(Pixel(1, 0), kPalette[0]);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    SDL_DestroyTexture(texture);
    EXPECT_EQ(palette.replaced.count(0x7F123456), 1u);  // the replacer records what it saw
}

TEST_F(LoaderTest, LoadersReportMissingAndBrokenImages) {
    testkit::LogCapture log;
    ColorReplacer palette;
    const std::string missing = folder.File("missing.png");
    WriteWholeFile(folder.File("text.png"), "this is not an image");
    EXPECT_EQ(Sprite::Preload(missing.c_str(), true, false), nullptr);
    EXPECT_TRUE(log.Mentions("[Preload] Cannot preload sprite [" + missing + "] because: "));
    EXPECT_EQ(Sprite::Preload(folder.File("text.png").c_str(), true, false), nullptr);
    // Still one line, from the missing file: a file that exists but does not decode returns null
    // without adding this message.
    EXPECT_EQ(log.CountMentions("Cannot preload sprite"), 1);
    EXPECT_EQ(Sprite::Preload("nope:x.png", true, false), nullptr);
    EXPECT_TRUE(log.Mentions("[Preload] Cannot preload rw sprite [nope:x.png]"));
    EXPECT_EQ(Sprite::Preload(std::string(), palette, false), nullptr);
    EXPECT_EQ(Sprite::Preload(std::string("nope:x.png"), palette, false), nullptr);
    EXPECT_TRUE(log.Mentions("Error loading [nope:x.png]: "));
    const size_t before = log.Lines().size();
    EXPECT_EQ(Sprite::Preload(missing, palette, false), nullptr);
    EXPECT_EQ(Sprite::Preload(folder.File("text.png"), palette, false), nullptr);
    // For plain paths the palette loader fails silently, unlike its handling of an archive name
    // above, so callers have only the null result to go by.
    EXPECT_EQ(log.Lines().size(), before);
}

// Whatever SDL said last (a settings file that was not there), a refused image's line
// gives the image's own reason.
TEST_F(LoaderTest, ARefusedImagesLineGivesItsOwnReason) {
    const std::string folderPath = folder.File("lua");
    std::filesystem::create_directory(folderPath);
    const std::string missing = folder.File("missing.png");
    ColorReplacer palette;
    struct Case {
        const char* name;
        std::function<SDL_Texture*()> load;
        std::string line;  // the line's start, then its reason
        std::string reason;
    };
    const Case cases[] = {
        {"a folder", [&] { return Sprite::Preload(folderPath.c_str(), true, false); },
         "[Preload] Cannot preload sprite [" + folderPath + "] because: ", "Not a regular file"},
        {"a missing file", [&] { return Sprite::Preload(missing.c_str(), true, false); },
         "[Preload] Cannot preload sprite [" + missing + "] because: ", missing},
        {"no archive of that name", [&] { return Sprite::Preload(std::string("nope:x.png"), palette, false); },
         "Error loading [nope:x.png]: ", "No archive mounted as nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::LogCapture log;
        // SDL keeps its last error until it is replaced, so a stale one is planted here to show up
        // in any line that reports it unrefreshed.
        SDL_SetError("Couldn't open conf.dat");
        EXPECT_EQ(c.load(), nullptr);
        bool found = false;
        for (const std::string& line : log.Lines()) {
            if (line.rfind(c.line, 0) != 0) continue;
            found = true;
            EXPECT_EQ(line.find("conf.dat"), std::string::npos) << line;
            // The search starts after the prefix, because the missing file's path also stands
            // there in brackets and would match without any reason being given.
            EXPECT_NE(line.find(c.reason, c.line.size()), std::string::npos) << line;
        }
        // Without this check a load that logged nothing would pass, as the loop would have no line
        // to test.
        EXPECT_TRUE(found);
    }
}

// The hint is global to SDL and is read when a texture is created, so one left on would smooth
// textures loaded later. The load from a null stream is there because a failing path has to leave
// it off as well.
TEST_F(LoaderTest, SmoothLoadsLeaveTheScaleHintOff) {
    WriteWholeFile(folder.File("s.png"), EncodePng(1, 1, {shades::Dark}));
    const std::string good = folder.File("s.png");
    ColorReplacer palette;
    SDL_Texture* made[] = {Sprite::Preload(good.c_str(), true, true), Sprite::Preload(good, palette, true),
                           Sprite::Preload(static_cast<SDL_RWops*>(nullptr), "none", true)};
    for (SDL_Texture* t : made)
        if (t != nullptr) SDL_DestroyTexture(t);
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint, "0");
}

TEST_F(LoaderTest, OpenUsesTheGlobalCache) {
    testkit::LogCapture log;
    WriteWholeFile(folder.File("o.png"), EncodePng(32, 16, std::vector<uint32_t>(32 * 16, shades::Light)));
    const std::string path = folder.File("o.png");
    Sprite a;
    Sprite b;
    ASSERT_TRUE(a.Openf(path, false));
    ASSERT_TRUE(b.Open(path.c_str(), false));
    // Both ways of opening share one texture, kept in the global cache under the path.
    EXPECT_TRUE(a.texture == b.texture);
    EXPECT_TRUE(GlobalAssetManager::GetInstance()->textures.count(path) == 1);
    EXPECT_EQ(a.GetClip().w, 32);
    const Sprite framed(path.c_str(), 2, 1.0f, 1, false);
    // Two frames across a sheet of 32 x 16 make each 32 / 2 = 16 wide and the full 16 high.
    EXPECT_EQ(framed.GetGrid(), GenericPoint<int>(16, 16));

    Sprite missing;
    EXPECT_FALSE(missing.Open("nope:x.png", false));
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_TRUE(log.Mentions("Cannot load rwop sprite FAAAAIL [nope:x.png]"));
}

}  // namespace
