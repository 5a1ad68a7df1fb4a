// Palette files: what the reader makes of the twelve numbers, the colours it leaves
// for the screen, the setting it remembers, and textures re-made in the new colours.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/level/gamelevel.h"
#include "game/save/gamesettings.h"
#include "resources/gamefile.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"
#include "support/pushedstate.h"

namespace {

using testkit::TempFolder;
namespace shades = testkit::shades;

using testkit::Pack;

// A copy of the six static GameLevel colour channels that a palette load sets: lateral comes from
// the file's first colour, border from its fourth.
struct Screen {
    int lateral[3];
    int border[3];
};

Screen ScreenColours() {
    return {{GameLevel::lateralR, GameLevel::lateralG, GameLevel::lateralB},
            {GameLevel::BorderR, GameLevel::BorderG, GameLevel::BorderB}};
}

// The table checks the file's first, second and fourth colours. The third, which replaces Light,
// is checked by the tests further down.
TEST(PaletteFile, TheNumbersItHolds) {
    struct Case {
        const char* name;
        std::string text;
        // The 0xFEFEFEFF expected for a missing colour is what 32-bit addition gives for -1, -1
        // shifted by 8, -1 shifted by 16 and 255 shifted by 24. Or-ing the same parts would give
        // 0xFFFFFFFF.
        uint32_t shade1, shade2, shade4;
        Screen screen;
    };
    // In the comma-and-space case the colours become 27,0,45, then 9,64,106, then 21,121,202, then
    // 40,202,237, and the final 167 is left over. A line break inside a colour counts as one
    // separator, like a comma.
    const Case cases[] = {
        {"the unchanged art",
         "27,45,9\n64,106,21\n121,202,40\n202,237,167\n",
         shades::Darkest,
         shades::Dark,
         shades::Lightest,
         {{27, 45, 9}, {202, 237, 167}}},
        {"any run of non-digits before a colour",
         "1,2,3 first\r\n\n  4;5;6 -- 7x8x9 ## 10/11/12",
         Pack(1, 2, 3),
         Pack(4, 5, 6),
         Pack(10, 11, 12),
         {{1, 2, 3}, {10, 11, 12}}},
        // Two characters inside a colour read a 0 and shift what follows.
        {"a comma and a space",
         "27, 45, 9\n64,106,21\n121,202,40\n202,237,167\n",
         Pack(27, 0, 45),
         Pack(9, 64, 106),
         Pack(40, 202, 237),
         {{27, 0, 45}, {40, 202, 237}}},
        // Missing numbers read -1: the screen takes their low bytes, the packing spills.
        {"only nine numbers",
         "1,2,3\n4,5,6\n7,8,9\n",
         Pack(1, 2, 3),
         Pack(4, 5, 6),
         0xFEFEFEFFu,
         {{1, 2, 3}, {255, 255, 255}}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // A new replacer for each case keeps an earlier mapping from passing a check. The screen
        // colours are static and do carry over, but neighbouring cases expect different ones, so a
        // load that left them alone would still fail.
        ColorReplacer replacer;
        GameLevel::LoadReplacer(folder.Write("p.txt", c.text), replacer, false);
        EXPECT_EQ(replacer.Get(shades::Darkest), c.shade1) << c.name;
        EXPECT_EQ(replacer.Get(shades::Dark), c.shade2) << c.name;
        EXPECT_EQ(replacer.Get(shades::Lightest), c.shade4) << c.name;
        // White's replacement does not come from the file: it is 0 in every case, whatever the
        // numbers are.
        EXPECT_EQ(replacer.Get(shades::White), 0u) << c.name;
        const Screen screen = ScreenColours();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(screen.lateral[i], c.screen.lateral[i]) << c.name;
            EXPECT_EQ(screen.border[i], c.screen.border[i]) << c.name;
        }
    }
}

TEST(PaletteFile, AMissingFileChangesOnlyTheSetting) {
    ColorReplacer replacer;
    // Dark is a shade a successful load overwrites, so the 5 still being there shows that nothing
    // was replaced.
    replacer.AddReplacer(shades::Dark, 5);
    GameLevel::lateralR = 9;
    GameLevel::LoadReplacer("nowhere/p.txt", replacer, false);
    EXPECT_EQ(g_setting.GetFieldS("lastPallete", ""), "nowhere/p.txt");
    // Comparing the whole map also catches entries added for the other shades.
    EXPECT_EQ(replacer.replacements, (std::map<unsigned, unsigned>{{shades::Dark, 5u}}));
    EXPECT_EQ(GameLevel::lateralR, 9);
}

// Sparse: the size is there, the disk stays empty. Over the read cap the file is not
// read, whole or a byte at a time: it fails as a missing one does.
TEST(PaletteFile, AFileOverTheReadCapFailsAsAMissingOne) {
    TempFolder folder;
    // The text is a valid palette, so a reader that took just the start of the file would change
    // the colours and fail the checks below.
    const std::string path = folder.Write("big.txt", "1,2,3\n4,5,6\n7,8,9\n10,11,12\n");
    // One byte over the cap: 268435456 + 1 gives the 268435457 in the expected message.
    std::filesystem::resize_file(path, static_cast<uintmax_t>(kMostBytesInMemory) + 1);
    ColorReplacer replacer;
    replacer.AddReplacer(shades::Dark, 5);
    GameLevel::lateralR = 9;
    testkit::LogCapture log;
    GameLevel::LoadReplacer(path, replacer, false);
    EXPECT_TRUE(log.Mentions("[FitsInMemory] Refusing to read the file whole: 268435457 bytes"));
    EXPECT_EQ(g_setting.GetFieldS("lastPallete", ""), path);
    EXPECT_EQ(replacer.replacements, (std::map<unsigned, unsigned>{{shades::Dark, 5u}}));
    EXPECT_EQ(GameLevel::lateralR, 9);
}

TEST(PaletteFile, ASecondPaletteOverwritesItsFiveColoursAndKeepsTheRest) {
    TempFolder folder;
    ColorReplacer replacer;
    // This key equals the first colour of a.txt but is not an art shade. Replacements are keyed by
    // the art's own shades, so loading b.txt must not touch it.
    replacer.AddReplacer(Pack(1, 1, 1), Pack(2, 2, 2));
    GameLevel::LoadReplacer(folder.Write("a.txt", "1,1,1\n2,2,2\n3,3,3\n4,4,4\n"), replacer, false);
    GameLevel::LoadReplacer(folder.Write("b.txt", "5,5,5\n6,6,6\n7,7,7\n8,8,8\n"), replacer, false);
    // Five shades set by both loads plus the entry added by hand make six.
    EXPECT_EQ(replacer.replacements.size(), 6u);
    EXPECT_EQ(replacer.Get(shades::Darkest), Pack(5, 5, 5));
    EXPECT_EQ(replacer.Get(shades::Light), Pack(7, 7, 7));
    EXPECT_EQ(replacer.Get(Pack(1, 1, 1)), Pack(2, 2, 2));
    EXPECT_EQ(g_setting.GetFieldS("lastPallete", ""), folder.File("b.txt"));
}

class PaletteRemake : public testkit::HeadlessGraphics {};

TEST_F(PaletteRemake, TexturesOfTheCurrentStateTakeTheNewColours) {
    TempFolder folder;
    const std::string art = folder.Write(
        "art.png",
        testkit::EncodePng(5, 1, {shades::Darkest, shades::Dark, shades::Light, shades::Lightest, shades::White}));
    // The state has to be current before the load, because the load re-makes the textures of the
    // current state.
    testkit::PushedState pushed(new testkit::IdleState());
    // With an empty replacer the texture starts in the art's own colours, so any change must come
    // from the load.
    ColorReplacer none;
    chain_ptr<SDL_Texture> texture = pushed.state->assetManager.makeTexture(false, art, none, false);
    ASSERT_TRUE(texture.loaded());

    // Draws at one screen pixel per texture pixel, so the five values read back match the five
    // shades in order. The handle is asked for its texture on each call, and the clear colour is
    // in neither palette, so it shows only through transparent pixels.
    auto drawn = [&] {
        Clear(Pack(9, 9, 9));
        SDL_Rect place{0, 0, 5, 1};
        SDL_RenderCopy(renderer, texture.get(), nullptr, &place);
        return Read(SDL_Rect{0, 0, 5, 1});
    };
    EXPECT_EQ(drawn(),
              (std::vector<uint32_t>{shades::Darkest, shades::Dark, shades::Light, shades::Lightest, shades::White}));

    ColorReplacer replacer;
    // True asks for existing textures to be re-made; the loads above pass false and check only the
    // mapping, the setting and the screen colours.
    GameLevel::LoadReplacer(folder.Write("grey.txt", "10,10,10\n20,20,20\n30,30,30\n40,40,40\n"), replacer, true);
    // The handle the sprite holds shows the re-made texture; white is now see-through.
    EXPECT_EQ(drawn(), (std::vector<uint32_t>{Pack(10, 10, 10), Pack(20, 20, 20), Pack(30, 30, 30), Pack(40, 40, 40),
                                              Pack(9, 9, 9)}));
}

}  // namespace
