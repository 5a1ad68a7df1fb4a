// The road at a person's pace: each level's bot acts a reaction time late and holds each
// key a least time, and still wins the level, boss included, from a slot's first lives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "support/levelbot.h"
#include "support/playthrough.h"

namespace {

using testkit::Playthrough;

struct Stage {
    const char* name;
    const char* file;
    // Downs from the first stage in the stage choice; -1 for the opening level.
    int downs;
};

class FairRoad : public Playthrough, public ::testing::WithParamInterface<Stage> {};

TEST_P(FairRoad, APersonsPaceWinsTheLevelWithTheSlotsFirstLives) {
    const Stage stage = GetParam();
    if (stage.downs >= 0) {
        ASSERT_TRUE(SaveSlot(1, {0}));
        LuaGameState* slotMenu = ChooseSlot(1);
        ASSERT_NE(slotMenu, nullptr);
        ASSERT_NE(FramesUntilChoice(slotMenu), nullptr);
        Frame();
        for (int i = 0; i < stage.downs; ++i) Frame({SDLK_DOWN});
    } else {
        ASSERT_NE(OpenSlotMenu(), nullptr);
        for (int i = 0; i < 6; ++i) Frame();
    }
    Frame({SDLK_z});
    GameLevel* level = PlayLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->levelFile, stage.file);
    const int lives = GenericPlayer::Lives;
    testkit::HumanPace bot(testkit::MakeLevelBot(level->levelFile));
    // Where the dog stood when each life went, for the message of a lost run.
    std::string deaths;
    GameLevel* seen = nullptr;
    GenericRect<float> last;
    int fewestLives = lives;
    const Run run = PlayWithBot(bot, 80000, [&](GameLevel& now) {
        if (&now != seen) {
            if (seen != nullptr) deaths += " (" + std::to_string(int(last.x)) + ", " + std::to_string(int(last.y)) + ")";
            seen = &now;
        }
        if (GameLevel::PlayerInstance != nullptr) last = GameLevel::PlayerInstance->box;
        fewestLives = std::min(fewestLives, GenericPlayer::Lives);
    });
    EXPECT_TRUE(run.completed) << run.frames << " frames, " << run.restarts << " restarts of " << lives
                               << " lives; lives lost at" << deaths.substr(0, 400) << "; the last frame at ("
                               << int(last.x) << ", " << int(last.y) << ")";
    EXPECT_EQ(run.fanfares, 1);
    // A life badge lies again at each restart: lives lost may come back, but never all of them.
    EXPECT_GT(fewestLives, 0) << "the game was over";
}

// A suite per level: each is a long run of its own, so ctest gives each its own process
// and time limit, side by side.
std::string LevelName(const ::testing::TestParamInfo<Stage>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Wolf, FairRoad, ::testing::Values(Stage{"Wolf", "tolvanu:wolf.xml", -1}), LevelName);
INSTANTIATE_TEST_SUITE_P(Volcano, FairRoad, ::testing::Values(Stage{"Volcano", "tolvanu:2.xml", 0}), LevelName);
INSTANTIATE_TEST_SUITE_P(Lake, FairRoad, ::testing::Values(Stage{"Lake", "tolvanu:3.xml", 1}), LevelName);
INSTANTIATE_TEST_SUITE_P(Works, FairRoad, ::testing::Values(Stage{"Works", "tolvanu:5.xml", 2}), LevelName);
INSTANTIATE_TEST_SUITE_P(Burrow, FairRoad, ::testing::Values(Stage{"Burrow", "tolvanu:4.xml", 3}), LevelName);

}  // namespace
