// The title state on the real start-up: the logo page, the menu's moves and entries,
// the recolouring on its return, and the settings it writes when the game ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/menus/kbselection.h"
#include "game/menus/menufixture.h"
#include "game/menus/menukit.h"
#include "game/menus/title.h"
#include "game/menus/volumeselection.h"
#include "game/save/gamesettings.h"
#include "game/version.h"
#include "graphics/customfont.h"
#include "sound/sound.h"
#include "support/files.h"
#include "support/logcapture.h"
#include "support/screentarget.h"
#include "support/sdlsession.h"
#include "support/soundfixtures.h"

namespace {

using menutest::MenuRun;

// On the title menu: the logo left with a key.
void ToMenu(MenuRun& run) {
    run.Start();
    run.Frame({SDLK_a});
    // A failed ASSERT leaves only this helper, which must return void for it to compile, and the
    // calling test goes on from its next line.
    ASSERT_NE(run.Top<Title>(), nullptr);
    ASSERT_EQ(run.Top<Title>()->screen, Title::Menu);
}

// One row of the move table: the keys pressed frame by frame, and the entry that has to be
// selected after the last of them.
struct MoveCase {
    // This becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Each inner list holds the keys of one frame, and an empty list is a frame without a key.
    std::vector<std::vector<SDL_Keycode>> frames;
    int selection;
};

// GoogleTest finds this by its argument's type, so it has to stay in the namespace of MoveCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class TitleMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(TitleMoves, WrapAndCountBothMovesOfAFrame) {
    MenuRun run;
    ToMenu(run);
    for (const std::vector<SDL_Keycode>& keys : GetParam().frames) run.Frame(keys);
    EXPECT_EQ(run.Top<Title>()->selection, GetParam().selection);
}

// The entries count from 0 to 4. Up from 0 wraps to 4, and Down from there wraps back to 0. With
// both keys in one frame the result is 0, where a menu that heard only Up would end on 4 and one
// that heard only Down on 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, TitleMoves,
    testing::Values(MoveCase{"UpFromTheFirstIsTheLast", {{SDLK_UP}}, 4},
                    MoveCase{"DownFromTheLastIsTheFirst", {{SDLK_UP}, {}, {SDLK_DOWN}}, 0},
                    MoveCase{"UpAndDownInOneFrameStay", {{SDLK_UP, SDLK_DOWN}}, 0},
                    MoveCase{"TwoDowns", {{SDLK_DOWN}, {}, {SDLK_DOWN}}, 2}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The move has to be applied before the confirm: the other way round the confirm would act on
// entry 0, which opens no other state.
TEST(Title, DownAndConfirmInOneFrameActOnTheEntryBelow) {
    MenuRun run;
    ToMenu(run);
    run.Frame({SDLK_DOWN, SDLK_z});
    run.Frame();
    EXPECT_NE(run.Top<KBSelection>(), nullptr);
}

// The parameter is an index into the table inside the test. Range leaves out its end, so 0 to 5
// gives the indices 0 to 4, and a new row needs a larger end. Each index is a test of its own that
// can run in a separate process, away from static state such as Title::bgm.
class TitleEachEntryDoesItsOwnThing : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(OneProcessEach, TitleEachEntryDoesItsOwnThing, testing::Range(0, 5));

TEST_P(TitleEachEntryDoesItsOwnThing, Case) {
    struct Case {
        // Presses of Down from entry 0, hence also the index of the entry that is confirmed.
        int downs;
        // The rows vary this key between z, x and Return, so all three are shown to confirm.
        SDL_Keycode confirm;
        const char* expected;
    } cases[] = {{0, SDLK_z, "stays"}, {1, SDLK_x, "controls"}, {2, SDLK_RETURN, "sound"}, {3, SDLK_z, "credits"},
                 {4, SDLK_z, "quit"}};
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.expected);
        MenuRun run;
        ToMenu(run);
        for (int i = 0; i < c.downs; ++i) run.Frame({SDLK_DOWN});
        run.Frame({c.confirm});
        run.Frame();
        // A std::string makes the comparisons below compare the text and not the pointers.
        const std::string what = c.expected;
        // Null when another state lies on top, as after the controls and sound entries, so it is
        // used only in the last branch, behind its own check.
        Title* title = dynamic_cast<Title*>(Game::GetCurrentState());
        if (what == "controls") {
            EXPECT_NE(run.Top<KBSelection>(), nullptr);
        } else if (what == "sound") {
            EXPECT_NE(run.Top<VolumeSelection>(), nullptr);
        } else if (what == "quit") {
            EXPECT_TRUE(run.Stopped());
        } else {
            // Without a script state the start entry only clicks.
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->screen, what == "credits" ? Title::Credits : Title::Menu);
            EXPECT_FALSE(run.Stopped());
        }
    }
}

TEST(Title, TheLogoEndsAfterTwentyFiveUnits) {
    {
        MenuRun run;
        run.Start();
        // No key is pressed, since a key would end the logo early. Frame 24 still shows it and
        // frame 25 ends it, so a limit one off in either direction fails one of the two checks.
        run.Frames(24);
        EXPECT_EQ(run.Top<Title>()->screen, Title::Logo);
        run.Frame();
        EXPECT_EQ(run.Top<Title>()->screen, Title::Menu);
    }
}

TEST(Title, TheLogoEndsWithAKeyButNotAButton) {
    {
        MenuRun run;
        run.AttachPad();
        run.Start();
        // Without a pad the presses below would prove nothing, as the logo would stay in any case.
        ASSERT_NE(run.pad, nullptr);
        for (int button : {0, 1, 4, 10}) run.Button(button);
        EXPECT_EQ(run.Top<Title>()->screen, Title::Logo);
        run.Frame({SDLK_q});
        EXPECT_EQ(run.Top<Title>()->screen, Title::Menu);
    }
}

TEST(Title, TheCreditsPageIsLeftWithAKeyButNotAButton) {
    MenuRun run;
    run.AttachPad();
    ToMenu(run);
    // Three moves down from entry 0 reach entry 3, the credits.
    for (int i = 0; i < 3; ++i) run.Frame({SDLK_DOWN});
    run.Frame({SDLK_z});
    ASSERT_EQ(run.Top<Title>()->screen, Title::Credits);
    run.Button(3);
    EXPECT_EQ(run.Top<Title>()->screen, Title::Credits);
    run.Frame({SDLK_m});
    EXPECT_EQ(run.Top<Title>()->screen, Title::Menu);
}

// A menu over the title while a level's palette comes in: back on the title, its
// pictures are made again in the new colours, and a theme a script stopped stays off.
class TitleComesBackOnTheMenuRecolouredWithoutRestartingAStoppedTheme : public testing::TestWithParam<int> {};
// Parameter 0 leaves the theme playing and 1 stops it while the other menu is open.
INSTANTIATE_TEST_SUITE_P(OneProcessEach, TitleComesBackOnTheMenuRecolouredWithoutRestartingAStoppedTheme, testing::Range(0, 2));

TEST_P(TitleComesBackOnTheMenuRecolouredWithoutRestartingAStoppedTheme, Case) {
    {
        const bool stopTheme = GetParam() == 1;
        SCOPED_TRACE(stopTheme ? "stopped" : "playing");
        MenuRun run;
        // The third shade: the clear colour is the first one.
        run.Game("title.png", menutest::Swatch(testkit::shades::Light));
        run.Game("theme.ogg", testkit::MakeOgg(1, 22050, 22050 * 4));
        run.Palette("1.txt", "10,10,10\n20,20,20\n30,30,30\n40,40,40\n");
        run.Palette("2.txt", "50,60,70\n80,80,80\n90,90,90\n99,99,99\n");
        ToMenu(run);
        // The third colour of 1.txt: 30 is 0x1E in each channel, under a full alpha.
        EXPECT_EQ(run.RenderedPixel(0, 0), 0xFF1E1E1Eu);
        ASSERT_NE(Title::bgm, nullptr);
        EXPECT_TRUE(Title::bgm->IsPlaying());
        run.Frame({SDLK_DOWN});
        run.Frame({SDLK_DOWN});
        run.Frame({SDLK_z});
        run.Frames(2);
        ASSERT_NE(run.Top<VolumeSelection>(), nullptr);
        GameLevel::LastPallete = "pallet:2.txt";
        // This has to come before the title returns, so that a theme started again on the return
        // would show as playing below.
        if (stopTheme) Title::bgm->Stop();
        run.Frame({SDLK_ESCAPE});
        run.Frame();
        Title* title = run.Top<Title>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->screen, Title::Menu);
        // Still the sound entry that was confirmed, so the return does not put the selection back
        // to 0.
        EXPECT_EQ(title->selection, 2);
        // The third colour of 2.txt: 90 is 0x5A. The old picture would still give 0x1E here.
        EXPECT_EQ(run.RenderedPixel(0, 0), 0xFF5A5A5Au);
        EXPECT_EQ(Title::bgm->IsPlaying(), !stopTheme);
    }
}

class TitleQuittingAndClosingTheWindowWriteTheSettings : public testing::TestWithParam<int> {};
// Parameter 0 leaves through the quit entry and 1 closes the window.
INSTANTIATE_TEST_SUITE_P(OneProcessEach, TitleQuittingAndClosingTheWindowWriteTheSettings, testing::Range(0, 2));

TEST_P(TitleQuittingAndClosingTheWindowWriteTheSettings, Case) {
    {
        const bool window = GetParam() == 1;
        SCOPED_TRACE(window ? "window" : "quit entry");
        MenuRun run;
        ToMenu(run);
        g_setting.SetField("marker", 7);
        // With no file there beforehand, the one loaded at the end must come from this run.
        ASSERT_FALSE(testkit::FileExists("conf.dat"));
        if (window) {
            testkit::PushQuit();
        } else {
            // Up from entry 0 wraps to entry 4, which quits.
            run.Frame({SDLK_UP});
            run.Frame({SDLK_RETURN});
        }
        EXPECT_TRUE(run.RunToStop(5));
        run.Close();
        // A fresh object, because g_setting still holds the marker in memory. The fallback of 0
        // differs from 7, so the value can only come from the file.
        GameSettings stored;
        ASSERT_TRUE(stored.Load());
        EXPECT_EQ(stored.GetField("marker", 0), 7);
    }
}

TEST(Title, WithoutASettingsFileStartsWithTheDefaults) {
    // The capture is made before the start so that it hears the message about the settings.
    testkit::LogCapture log;
    MenuRun run;
    run.Start();
    EXPECT_TRUE(log.Has("Error. Cannot load. configs"));
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(0), 64);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1), 64);
}

TEST(Title, TheStoredVolumesAndPaletteApplyAtItsStart) {
    MenuRun run;
    GameSettings stored;
    // Volumes are stored in hundredths: 3250 comes back as 32, without its half, and 12800 as 128.
    // The file must be written before Start, which reads it.
    stored.SetField("master0", 3250);
    stored.SetField("master1", 12800);
    stored.SetFieldS("lastPallete", "pallet:3.txt");
    ASSERT_TRUE(stored.SaveFile(run.folder.File("conf.dat")));
    run.Start();
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(0), 32);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1), 128);
    EXPECT_EQ(GameLevel::LastPallete, "pallet:3.txt");
}

// Missing pictures leave empty sprites: the menu draws nothing of them and still works.
TEST(Title, WorksBlindWithoutItsPictures) {
    MenuRun run;
    ToMenu(run);
    Title* title = run.Top<Title>();
    // Makes sure the pictures really are missing, or the rest would not test the blind menu.
    EXPECT_FALSE(title->titleSprite.IsLoaded());
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_z});
    run.Frame();
    EXPECT_NE(run.Top<KBSelection>(), nullptr);
}

// Before the title's first frame the window is shown once, whole, in the clear colour of
// the palette the title opens in (the settings' one), not left to what the system had there.
TEST(Title, TheWindowOpensInItsPalettesClearColour) {
    MenuRun run;
    run.Palette("1.txt", "10,10,10\n20,20,20\n30,30,30\n40,40,40\n");
    // Only the first colour differs from 1.txt, so the pixels tell which palette was used.
    run.Palette("3.txt", "70,80,90\n20,20,20\n30,30,30\n40,40,40\n");
    GameSettings stored;
    stored.SetFieldS("lastPallete", "pallet:3.txt");
    ASSERT_TRUE(stored.SaveFile(run.folder.File("conf.dat")));
    run.Boot();
    EXPECT_EQ(run.rig.game.StackSize(), 1u);
    SDL_Renderer* renderer = run.rig.game.renderer;
    ASSERT_NE(renderer, nullptr);
    // Pixels are read from the current target. A null target is the window itself, and the earlier
    // one is put back at the end.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(run.rig.game.window, &w, &h);
    ASSERT_EQ(w, 640);
    // Two opposite corners and the middle, so a fill that covers only part of the window is
    // noticed.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}}) {
        uint32_t pixel = 0;
        const SDL_Rect at{x, y, 1, 1};
        ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_RGBA32, &pixel, 4), 0);
        EXPECT_EQ(pixel, testkit::Pack(70, 80, 90)) << x << ", " << y;
    }
    SDL_SetRenderTarget(renderer, target);
}

// The shipped title picture's last entry read back as drawn: "quit" whole, the q's tail
// and every letter's foot inside the menu's box (x 66 to 88, y 118 to 128).
TEST(Title, TheLastEntryReadsQuitWhole) {
    // Eleven rows of 23 pixels, where a # is the darkest shade and a dot is any other.
    const char* const quit[] = {
        ".......................",  // 118
        "..............#...#....",
        "..................#....",
        "..####.#...#.##..###...",
        ".#...#.#...#..#...#....",
        ".#...#.#...#..#...#....",
        ".#...#.#..##..#...#....",
        "..####..##.#.###...##..",
        ".....#.................",
        ".....#.................",
        ".......................",  // 128
    };
    MenuRun run;
    run.Game("title.png", testkit::ReadWholeFile(testkit::BuiltContent("data/title.png")));
    ToMenu(run);
    Title* title = run.Top<Title>();
    ASSERT_TRUE(title->titleSprite.IsLoaded());
    title->selection = 0;  // the selector stands at the first entry, away from the last
    testkit::ScreenTarget screen;
    ASSERT_NE(screen.renderer, nullptr);
    title->Render();
    for (int row = 0; row < 11; ++row) {
        std::string drawn;
        for (int x = 66; x < 89; ++x) drawn += screen.Pixel(x, 118 + row) == testkit::shades::Darkest ? '#' : '.';
        EXPECT_EQ(drawn, quit[row]) << "row " << 118 + row;
    }
}

// The label in the bottom right corner is the game's own version text, and the only thing
// drawn there on a title without pictures.
TEST(Title, ShowsItsVersionBottomRight) {
    // The text is written out here and twice below, so a new version means changing all three.
    EXPECT_STREQ(kGameVersion, "beta 2.1.1");
    MenuRun run;
    run.WithFont();
    ToMenu(run);
    Title* title = run.Top<Title>();
    ASSERT_NE(title->font, nullptr);
    testkit::ScreenTarget screen;
    ASSERT_NE(screen.renderer, nullptr);
    // Reads the full width of the lowest 24 rows, so anything else drawn in that strip also breaks
    // the comparison.
    auto corner = [&screen] {
        std::vector<uint32_t> pixels;
        for (int y = 120; y < 144; ++y)
            for (int x = 0; x < 160; ++x) pixels.push_back(screen.Pixel(x, y));
        return pixels;
    };
    title->Render();
    const std::vector<uint32_t> drawn = corner();
    // Wipes the title's drawing, so that the second reading holds only the text drawn by hand.
    menukit::ClearScreen();
    const GenericPoint<float> size = title->font->GetSizes("beta 2.1.1");
    // The text ends 2 pixels short of the right and bottom edges of the 160 by 144 screen: a width
    // of 50 would start it at x 108.
    title->font->Render("beta 2.1.1", static_cast<int>(160 - size.x - 2), static_cast<int>(144 - size.y - 2), 255);
    EXPECT_EQ(drawn, corner());
    // An empty text would leave both readings blank and equal, so the width is checked too.
    EXPECT_GT(size.x, 40) << "the text has its width";
}

}  // namespace
