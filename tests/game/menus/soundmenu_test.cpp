// The sound menu over the title: its bars, steps and clamps, and the volumes it saves
// however it closes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/menus/menufixture.h"
#include "game/menus/title.h"
#include "game/menus/volumeselection.h"
#include "game/save/gamesettings.h"
#include "sound/sound.h"
#include "support/sdlsession.h"

namespace {

using menutest::MenuRun;

// Both counts must be zero or more: a negative one would turn into a huge size_t. Together they
// are 10, except for the eleven marks of an overshoot.
std::string Bars(int full, int empty) { return std::string(static_cast<size_t>(full), '|') + std::string(static_cast<size_t>(empty), '\''); }

TEST(SoundMenu, BarsByLevel) {
    // A mark stands for 12.8 and a started one counts in full: 12.8 gives 1, 13 gives 2. Below
    // zero there are none, and 140.8 gives 11 with nothing after them.
    struct Case {
        float level;
        std::string bar;
    } cases[] = {{0, Bars(0, 10)},     {-12.8f, Bars(0, 10)}, {12.8f, Bars(1, 9)},       {13, Bars(2, 8)},
                 {64, Bars(5, 5)},     {128, Bars(10, 0)},    {128 + 12.8f, Bars(11, 0)}};
    for (const Case& c : cases) EXPECT_EQ(VolumeSelection::Bar(c.level), c.bar) << c.level;
}

VolumeSelection* OpenSound(MenuRun& run) {
    // 'a' leaves the logo, two Downs reach the third title entry and z confirms it.
    run.Start();
    run.Frame({SDLK_a});
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_z});
    run.Frames(3);
    return run.Top<VolumeSelection>();
}

TEST(SoundMenu, StepsClampAndShowElevenBarsOnceAboveTheTop) {
    MenuRun run;
    VolumeSelection* menu = OpenSound(run);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->lines[0], "> music [" + Bars(5, 5) + "]");
    EXPECT_EQ(menu->lines[1], "<  sound [" + Bars(5, 5) + "]");
    EXPECT_EQ(menu->lines[2], "<  [close]");
    run.Frame({SDLK_DOWN});
    // Five steps of 12.8 take the level from 64 to exactly 128. The sixth leaves level and volume
    // at 128, but the line shows eleven marks for that one frame.
    for (int i = 0; i < 5; ++i) run.Frame({SDLK_RIGHT});
    EXPECT_FLOAT_EQ(menu->soundLevel, 128);
    EXPECT_EQ(menu->lines[1], "> sound [" + Bars(10, 0) + "]");
    run.Frame({SDLK_RIGHT});
    EXPECT_FLOAT_EQ(menu->soundLevel, 128);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(0), 128);
    EXPECT_EQ(menu->lines[1], "> sound [" + Bars(11, 0) + "]");
    run.Frame();
    EXPECT_EQ(menu->lines[1], "> sound [" + Bars(10, 0) + "]");
    // Down to the floor and one more.
    run.Frame({SDLK_UP});
    // Five steps bring the music from 64 to 0, and the sixth must leave it there. Volume index 1
    // is the music, index 0 the effects.
    for (int i = 0; i < 6; ++i) run.Frame({SDLK_LEFT});
    EXPECT_FLOAT_EQ(menu->musicLevel, 0);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1), 0);
    EXPECT_EQ(menu->lines[0], "> music [" + Bars(0, 10) + "]");
    // Up from the music line is the close line.
    run.Frame({SDLK_UP});
    EXPECT_EQ(menu->lines[2], "> [close]");
}

// Each step is one mark of the bar, and the bar shown when the menu closes is the one it
// shows when opened again (over what the title read back from "conf.dat" too): the level
// shown is the level heard and kept.
struct StepCase {
    const char* name;
    std::vector<SDL_Keycode> steps;  // on the music line, one a frame
    // Needs one entry per step, and at least one, since the test indexes it by step and reads the
    // last as the final bar.
    std::vector<int> bars;           // the music line's marks after each step
};

// GoogleTest calls this to print the parameter by its name instead of dumping its bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class SoundMenuSteps : public testing::TestWithParam<StepCase> {};

TEST_P(SoundMenuSteps, ShowWhatIsKeptWhenOpenedAgain) {
    const StepCase& c = GetParam();
    MenuRun run;
    VolumeSelection* menu = OpenSound(run);
    ASSERT_NE(menu, nullptr);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        run.Frame({c.steps[i]});
        EXPECT_EQ(menu->lines[0], "> music [" + Bars(c.bars[i], 10 - c.bars[i]) + "]") << "after step " << i + 1;
    }
    const int shown = c.bars.back();
    // The volume heard is a whole number, so it can lie below the menu's level, yet it must give
    // the same bar. One step down from 64 is 51.2, heard as 51, and both round up to 4 marks.
    const float heard = Sound::GetMasterVolume(1);
    EXPECT_EQ(VolumeSelection::Bar(heard), Bars(shown, 10 - shown)) << "heard at " << heard;
    run.Frame({SDLK_ESCAPE});
    run.Frames(2);
    ASSERT_NE(run.Top<Title>(), nullptr);
    // The title still has the sound entry selected, so a single confirm opens the menu again.
    run.Frame({SDLK_z});
    run.Frames(3);
    menu = run.Top<VolumeSelection>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->lines[0], "> music [" + Bars(shown, 10 - shown) + "]") << "opened again";
    // The next start reads "conf.dat" back the same.
    GameSettings stored;
    ASSERT_TRUE(stored.Load());
    // The file holds the volume times 100, so 5100 comes back as 51.
    const float kept = static_cast<float>(static_cast<int>(stored.GetField("master1", -1) / 100.0));
    EXPECT_EQ(VolumeSelection::Bar(kept), Bars(shown, 10 - shown)) << "kept as " << stored.GetField("master1", -1);
}

INSTANTIATE_TEST_SUITE_P(
    Music, SoundMenuSteps,
    testing::Values(StepCase{"ThreeDown", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT}, {4, 3, 2}},
                    StepCase{"FiveDownIsSilent", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT}, {4, 3, 2, 1, 0}},
                    StepCase{"ThreeUp", {SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT}, {6, 7, 8}},
                    StepCase{"DownAndUpAgain", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT}, {4, 3, 2, 3}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

class SoundMenuEveryWayOfClosingSavesTheVolumes : public testing::TestWithParam<int> {};
// One parameter for each of the six rows in `cases`.
INSTANTIATE_TEST_SUITE_P(OneProcessEach, SoundMenuEveryWayOfClosingSavesTheVolumes, testing::Range(0, 6));

TEST_P(SoundMenuEveryWayOfClosingSavesTheVolumes, Case) {
    struct Case {
        const char* name;
        std::vector<std::vector<SDL_Keycode>> frames;
        bool window;
    } cases[] = {
        {"escape", {{SDLK_ESCAPE}}, false},
        {"left on close", {{SDLK_UP}, {SDLK_LEFT}}, false},
        {"right on close", {{SDLK_UP}, {SDLK_RIGHT}}, false},
        {"jump on close", {{SDLK_UP}, {SDLK_z}}, false},
        {"return on close", {{SDLK_UP}, {SDLK_RETURN}}, false},
        {"window", {}, true},
    };
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        MenuRun run;
        VolumeSelection* menu = OpenSound(run);
        ASSERT_NE(menu, nullptr);
        // Music 64 + 12.8 = 76.8 is heard as 76; effects 64 - 12.8 = 51.2 as 51.
        run.Frame({SDLK_RIGHT});
        run.Frame({SDLK_DOWN});
        run.Frame({SDLK_LEFT});
        // Back on the music line, so the Up that starts most rows wraps to the close line, while
        // escape is pressed from here.
        run.Frame({SDLK_UP});
        for (const auto& keys : c.frames) run.Frame(keys);
        // Closing the window stops the whole program, so this row runs the loop to its end; the
        // others only need to land back on the title.
        if (c.window) {
            testkit::PushQuit();
            EXPECT_TRUE(run.RunToStop(3));
            run.Close();
        } else {
            run.Frames(2);
            EXPECT_NE(run.Top<Title>(), nullptr);
        }
        GameSettings stored;
        ASSERT_TRUE(stored.Load());
        // Whole volumes times 100: 76 is kept as 7600 and 51 as 5100, so the fractions of 76.8 and
        // 51.2 are not stored.
        EXPECT_EQ(stored.GetField("master1", 0), 7600);
        EXPECT_EQ(stored.GetField("master0", 0), 5100);
    }
}

}  // namespace
