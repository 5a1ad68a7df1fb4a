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

std::string Bars(int full, int empty) { return std::string(static_cast<size_t>(full), '|') + std::string(static_cast<size_t>(empty), '\''); }

TEST(SoundMenu, BarsByLevel) {
    struct Case {
        float level;
        std::string bar;
    } cases[] = {{0, Bars(0, 10)},     {-12.8f, Bars(0, 10)}, {12.8f, Bars(1, 9)},       {13, Bars(2, 8)},
                 {64, Bars(5, 5)},     {128, Bars(10, 0)},    {128 + 12.8f, Bars(11, 0)}};
    for (const Case& c : cases) EXPECT_EQ(VolumeSelection::Bar(c.level), c.bar) << c.level;
}

VolumeSelection* OpenSound(MenuRun& run) {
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
    for (int i = 0; i < 6; ++i) run.Frame({SDLK_LEFT});
    EXPECT_FLOAT_EQ(menu->musicLevel, 0);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1), 0);
    EXPECT_EQ(menu->lines[0], "> music [" + Bars(0, 10) + "]");
    // Up from the music line is the close line.
    run.Frame({SDLK_UP});
    EXPECT_EQ(menu->lines[2], "> [close]");
}

class SoundMenuEveryWayOfClosingSavesTheVolumes : public testing::TestWithParam<int> {};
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
        run.Frame({SDLK_UP});
        for (const auto& keys : c.frames) run.Frame(keys);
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
        EXPECT_EQ(stored.GetField("master1", 0), 7600);
        EXPECT_EQ(stored.GetField("master0", 0), 5100);
    }
}

}  // namespace
