// The whole game as a player meets it, in-process from start-up: the title, a new game in
// slot 1, the wolf's level, then every stage from the stage choice, each played by its
// level's bot to the fanfare and back at the choice, then the credits and the title. The
// slot's file holds every level's progress; a second start of the program shows it in
// the slot menu and resumes the slot at the stage choice.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/level/gamelevel.h"
#include "game/menus/title.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "script/luagamestate.h"
#include "support/files.h"
#include "support/levelbot.h"
#include "support/playthrough.h"

namespace {

using testkit::Playthrough;
using testkit::Shot;

class WholeGame : public Playthrough {
protected:
    // The stage choice, or the credits, on top over the slot menu.
    LuaGameState* FramesUntilOver(LuaGameState* slotMenu, int limit) {
        for (int i = 0; i < limit; ++i) {
            auto* top = Top<LuaGameState>();
            if (top != nullptr && top != slotMenu) return top;
            Frame();
        }
        return nullptr;
    }
};

TEST_F(WholeGame, EveryLevelFromTheTitleToTheCreditsThenASecondStartResumes) {
    LuaGameState* slotMenu = OpenSlotMenu();
    ASSERT_NE(slotMenu, nullptr);
    // The title's slide gives way to the menu a few frames in.
    for (int i = 0; i < 6; ++i) Frame();
    Shot("slots-new");
    Frame({SDLK_z});
    ASSERT_TRUE(log.Has("[Lua]: main: the wolf's level starts in slot 1"));

    const std::vector<std::string> road = {"tolvanu:wolf.xml", "tolvanu:2.xml", "tolvanu:3.xml", "tolvanu:5.xml",
                                           "tolvanu:4.xml"};
    for (size_t i = 0; i < road.size(); ++i) {
        SCOPED_TRACE(road[i]);
        // Each level from the same draws: a change to one level's content leaves the runs
        // of those after it as they were.
        SeedDraws();
        GameLevel* level = PlayLevel();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->levelFile, road[i]) << "the first stage not done is chosen";
        auto bot = testkit::MakeLevelBot(level->levelFile);
        ASSERT_NE(bot, nullptr);
        // The README's picture of each level, a while into its walk.
        const std::string name = "level-" + road[i].substr(road[i].find(':') + 1, road[i].find('.') - road[i].find(':') - 1);
        int frames = 0;
        const Run run = PlayWithBot(*bot, 80000, [&](GameLevel&) {
            if (++frames == 240) Shot(name.c_str());
        });
        EXPECT_TRUE(run.completed) << run.frames << " frames, " << run.restarts << " restarts";
        EXPECT_EQ(run.fanfares, 1);
        EXPECT_LE(run.restarts, 5);
        ASSERT_GT(GenericPlayer::Lives, 0);
        LuaGameState* over = FramesUntilOver(slotMenu, 8);
        ASSERT_NE(over, nullptr);
        Frame();
        if (i + 1 < road.size()) {
            ASSERT_TRUE(log.Mentions("main: the stage choice of slot 1"));
            if (i == 2) Shot("stage-choice");
            Frame({SDLK_z});
        }
    }
    ASSERT_TRUE(log.Has("[Lua]: main: every stage is completed in slot 1"));
    ASSERT_TRUE(log.Has("[Lua]: main: the credits"));
    for (int i = 0; i < 32; ++i) Frame();
    Shot("credits");
    Frame({SDLK_z});
    ASSERT_NE(FramesUntilTitle(12), nullptr);
    EXPECT_FALSE(log.Mentions("Lua error"));

    const std::string slot = testkit::ReadWholeFile(folder.File("saves/1.sv"));
    ASSERT_EQ(slot.size(), 84u);
    const size_t progress = 6 + 2 + 16 * 4 + 2;
    for (int location = 0; location < 5; ++location) EXPECT_EQ(slot[progress + location], 1) << location;

    // A second start: the slot menu shows the game done, and the slot goes on at the choice.
    StartAgain();
    log.Clear();
    ASSERT_NE(OpenSlotMenu(), nullptr);
    EXPECT_TRUE(log.Mentions("main: slot 1  lives ")) << "the slot menu lists the slot";
    EXPECT_TRUE(log.Mentions("  5/5")) << "with every level done";
    for (int i = 0; i < 6; ++i) Frame();
    Shot("slots-done");
    Frame({SDLK_z});
    EXPECT_TRUE(log.Has("[Lua]: main: slot 1 goes on at the stage choice"));
    EXPECT_TRUE(SaveState::GameProgress[3]);
}

}  // namespace
