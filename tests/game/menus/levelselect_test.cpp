// The stage select over the title: its moves, its frame, and the level it starts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/menus/levelselect.h"
#include "game/menus/menufixture.h"
#include "game/menus/title.h"
#include "game/save/savestate.h"

namespace {

using menutest::MenuRun;

// The palette entry must be added before Start, because Start writes the archives to the folder.
// Its first line, 10,10,10, and its fourth, 40,40,50, are the colours the pixel checks below
// expect. The select is pushed directly instead of through a title entry, and two frames bring it
// to the top.
LevelSelect* OpenStages(MenuRun& run, int slot) {
    run.Palette("1.txt", "10,10,10\n20,20,20\n30,30,30\n40,40,50\n");
    run.Start();
    Game::AddState(new LevelSelect(slot), -1);
    run.Frames(2);
    return run.Top<LevelSelect>();
}

class LevelSelectMovesWrapBothWays : public testing::TestWithParam<int> {};
// The upper bound is exclusive: parameters 0 to 3 index the four rows of `cases`, so a new row
// needs the range raised with it.
INSTANTIATE_TEST_SUITE_P(OneProcessEach, LevelSelectMovesWrapBothWays, testing::Range(0, 4));

TEST_P(LevelSelectMovesWrapBothWays, Case) {
    // Stages count from 0 to 3: up from 0 gives 3, down from 3 gives 0, and both keys in one frame
    // leave 0.
    struct Case {
        const char* name;
        std::vector<std::vector<SDL_Keycode>> frames;
        int stage;
    } cases[] = {{"up from the first", {{SDLK_UP}}, 3},
                 {"down from the last", {{SDLK_UP}, {SDLK_DOWN}}, 0},
                 {"both in one frame", {{SDLK_UP, SDLK_DOWN}}, 0},
                 {"down twice", {{SDLK_DOWN}, {SDLK_DOWN}}, 2}};
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        MenuRun run;
        LevelSelect* stages = OpenStages(run, 1);
        ASSERT_NE(stages, nullptr);
        for (const auto& keys : c.frames) run.Frame(keys);
        EXPECT_EQ(stages->stage, c.stage);
    }
}

class LevelSelectACompletedStageStartsNothingAndIsFramedRed : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(OneProcessEach, LevelSelectACompletedStageStartsNothingAndIsFramedRed, testing::Range(0, 2));

TEST_P(LevelSelectACompletedStageStartsNothingAndIsFramedRed, Case) {
    {
        const bool done = GetParam() == 1;
        SCOPED_TRACE(done ? "completed" : "open");
        // The progress table is static and outlives a run, so it is cleared first. Its index is
        // one above the stage: stage 1, reached by one Down, is entry 2.
        for (bool& entry : SaveState::GameProgress) entry = false;
        SaveState::GameProgress[2] = done;
        MenuRun run;
        LevelSelect* stages = OpenStages(run, 1);
        ASSERT_NE(stages, nullptr);
        run.Frame({SDLK_DOWN});
        const GenericPoint<int> frame = LevelSelect::FramePlace(1);
        // On a little-endian machine red is the lowest byte: 0xFF0000FF is pure red, 0xFF322828 is
        // red 40, green 40, blue 50.
        EXPECT_EQ(run.RenderedPixel(frame.x, frame.y), done ? 0xFF0000FFu : 0xFF322828u);
        // Inside the outline: the clear colour.
        EXPECT_EQ(run.RenderedPixel(frame.x + 10, frame.y + 10), 0xFF0A0A0Au);
        if (done) {
            run.Frame({SDLK_z});
            run.Frame();
            EXPECT_EQ(run.Top<LevelSelect>(), stages);
        }
    }
}

// The level cannot be read, so it closes before its first frame; back on the stage
// select, that closes too, and the title is on top again.
TEST(LevelSelect, AChosenStagePushesItsLevelAndClosesWhenItComesBack) {
    for (bool& entry : SaveState::GameProgress) entry = false;
    MenuRun run;
    LevelSelect* stages = OpenStages(run, 2);
    ASSERT_NE(stages, nullptr);
    // Up wraps from stage 0 to stage 3, which loads 4.xml.
    run.Frame({SDLK_UP});
    run.Frame({SDLK_z});
    run.Frame();
    auto* level = run.Top<GameLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->restartFile, "tolvanu:4.xml");
    EXPECT_FALSE(level->restart);
    EXPECT_EQ(GameLevel::SaveSlot, 2);
    run.Frames(3);
    EXPECT_NE(run.Top<Title>(), nullptr);
}

TEST(LevelSelect, BackspaceCloses) {
    MenuRun run;
    LevelSelect* stages = OpenStages(run, 1);
    ASSERT_NE(stages, nullptr);
    run.Frame({SDLK_BACKSPACE});
    EXPECT_TRUE(stages->finished);
}

}  // namespace
