// The real start-up run with pushed keys through every front-end screen, as a player
// would: logo, title, controls and back, sound with the music raised twice and back,
// quit. The loop closes cleanly and "conf.dat" keeps what the run set.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/menus/kbselection.h"
#include "game/menus/menufixture.h"
#include "game/menus/title.h"
#include "game/menus/volumeselection.h"
#include "game/save/gamesettings.h"
#include "support/logcapture.h"

namespace {

TEST(FrontEnd, ARunThroughEveryMenuEndsWithTheSettingsSaved) {
    testkit::LogCapture log;
    menutest::MenuRun run;
    run.Start();
    ASSERT_NE(run.Top<Title>(), nullptr);
    EXPECT_EQ(run.Top<Title>()->screen, Title::Logo);
    run.Frame({SDLK_SPACE});
    EXPECT_EQ(run.Top<Title>()->screen, Title::Menu);
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_RETURN});
    run.Frames(2);
    ASSERT_NE(run.Top<KBSelection>(), nullptr);
    run.Frame({SDLK_ESCAPE});
    run.Frame();
    ASSERT_NE(run.Top<Title>(), nullptr);
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_RETURN});
    run.Frames(2);
    ASSERT_NE(run.Top<VolumeSelection>(), nullptr);
    run.Frame({SDLK_RIGHT});
    run.Frame({SDLK_RIGHT});
    run.Frame({SDLK_ESCAPE});
    run.Frame();
    ASSERT_NE(run.Top<Title>(), nullptr);
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_DOWN});
    run.Frame({SDLK_RETURN});
    EXPECT_TRUE(run.RunToStop(3));
    run.Close();
    EXPECT_TRUE(log.Has("Saved"));
    EXPECT_TRUE(log.Has("[Close] Quit game"));
    GameSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetField("master0", 0), 6400);
    EXPECT_EQ(stored.GetField("master1", 0), 8900);
    EXPECT_EQ(stored.GetFieldS("lastPallete", ""), "pallet:1.txt");
}

}  // namespace
