// The pause menu of a running level, closing the window while paused, the level
// script's hooks, and a whole run with pushed keys: play, pause, death and restart at
// the checkpoint.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "game/level/gamelevel.h"
#include "game/levelrun.h"
#include "game/menus/kbselection.h"
#include "game/menus/volumeselection.h"
#include "game/save/savestate.h"
#include "objects/particles.h"
#include "script/luamanager.h"
#include "support/files.h"
#include "support/logcapture.h"
#include "support/sdlsession.h"

namespace {

using looptest::LevelRun;

class LevelPause : public ::testing::Test {
protected:
    void SetUp() override {
        SaveState::Dificulty = 1;
        GenericPlayer::Lives = 6;
        run.builder.Map(looptest::PlayMap(false)).Set("save", "0");
        run.Start(false, 1);
        level = run.Level();
        ASSERT_NE(level, nullptr);
        run.Frames(10);
    }
    void Open() {
        run.Frame(1, {SDLK_RETURN});
        ASSERT_TRUE(level->paused);
    }
    template <class Menu>
    Menu* PushedMenu() {
        run.Frame(1, {SDLK_RETURN});
        run.Frames(2);
        return dynamic_cast<Menu*>(Game::GetCurrentState());
    }

    testkit::LogCapture log;
    LevelRun run;
    GameLevel* level = nullptr;
};

TEST_F(LevelPause, TheOpeningFrameStopsThePoolsAndShowsResumeWithTheLabel) {
    run.Frames(2);
    const int updates = run.Body()->updates;
    ASSERT_GT(updates, 0);
    // A moving particle where the body is: particles still move in the opening frame.
    Particle spark(static_cast<int>(run.Body()->box.x), static_cast<int>(run.Body()->box.y), Sprite(), 1000, 1000);
    spark.SetPatternMoveLine({1, 0}, {0, 0});
    GameObject* moving = level->particlePool->AddInstance(spark, false);
    ASSERT_NE(moving, nullptr);
    const float before = moving->box.x;
    level->pauseSelection = 2;
    level->pauseLabelVisible = false;
    Open();
    EXPECT_EQ(run.Body()->updates, updates);
    const float opened = moving->box.x;
    EXPECT_GT(opened, before) << "the opening frame still updates the particles";
    EXPECT_EQ(level->pauseSelection, 0);
    EXPECT_TRUE(level->pauseLabelVisible);
    EXPECT_EQ(run.PlayedCount("tolvanu:menu select.wav"), 1);
    run.Frames(3);
    EXPECT_EQ(run.Body()->updates, updates);
    EXPECT_EQ(moving->box.x, opened) << "nothing moves while paused";
}

TEST_F(LevelPause, TheSelectionWrapsBothWays) {
    Open();
    const struct {
        SDL_Keycode key;
        int selection;
    } steps[] = {{SDLK_UP, 3}, {SDLK_UP, 2}, {SDLK_DOWN, 3}, {SDLK_DOWN, 0}, {SDLK_DOWN, 1}};
    for (const auto& step : steps) {
        run.Frame(1, {step.key});
        EXPECT_EQ(level->pauseSelection, step.selection);
    }
}

TEST_F(LevelPause, ControlsAndSoundComeBackToTheOpenMenu) {
    Open();
    run.Frame(1, {SDLK_DOWN});
    ASSERT_NE(PushedMenu<KBSelection>(), nullptr);
    run.Frame(1, {SDLK_ESCAPE});
    run.Frame();
    ASSERT_EQ(run.Level(), level);
    EXPECT_TRUE(level->paused);
    EXPECT_EQ(level->pauseSelection, 1);
    run.Frame();
    run.Frame(1, {SDLK_DOWN});
    ASSERT_NE(PushedMenu<VolumeSelection>(), nullptr);
    run.Frame(1, {SDLK_ESCAPE});
    run.Frame();
    ASSERT_EQ(run.Level(), level);
    EXPECT_TRUE(level->paused);
    EXPECT_EQ(level->pauseSelection, 2);
}

TEST_F(LevelPause, EscapeAttackAndResumeCloseTheMenu) {
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_x, SDLK_RETURN, SDLK_z}) {
        Open();
        run.Frame(1, {key});
        EXPECT_FALSE(level->paused) << key;
        run.Frame();
    }
}

TEST_F(LevelPause, QuitFinishesTheLevelAndItsEndSavesProgress) {
    ASSERT_TRUE(SaveState::HasSave(1)) << "written by Begin";
    Open();
    run.Frames(1);
    for (int i = 0; i < 3; ++i) run.Frame(1, {SDLK_DOWN});
    ASSERT_EQ(level->pauseSelection, 3);
    run.Frame(1, {SDLK_RETURN});
    EXPECT_TRUE(level->finished);
    EXPECT_FALSE(log.Has("Saved progress on 0 and slot 1"));
    run.Frame();
    EXPECT_TRUE(log.Has("Saved progress on 0 and slot 1"));
    EXPECT_FALSE(run.Running());
}

TEST_F(LevelPause, ClosingTheWindowWhilePausedEndsTheProgram) {
    Open();
    testkit::PushQuit();
    run.Frame();
    EXPECT_FALSE(run.Running());
}

TEST(LevelQuit, ClosingTheWindowFromTheControlsMenuOverAPausedLevelEndsTheProgram) {
    LevelRun menu;
    menu.builder.Map(looptest::PlayMap(false));
    menu.Start();
    menu.Frames(10);
    menu.Frame(1, {SDLK_RETURN});
    menu.Frame(1, {SDLK_DOWN});
    menu.Frame(1, {SDLK_RETURN});
    menu.Frames(2);
    ASSERT_NE(dynamic_cast<KBSelection*>(Game::GetCurrentState()), nullptr);
    testkit::PushQuit();
    menu.Frame();
    EXPECT_FALSE(menu.Running()) << "from the controls menu over the paused level";
}

TEST(LevelHooks, BeginUpdateAndFinishGetTheirArguments) {
    LevelRun run(looptest::kServices | StartFlag::Lua);
    run.builder.Map(looptest::PlayMap(false));
    run.builder.Script(
        "function begin(a, b, c) began = a .. ',' .. b .. ',' .. c end\n"
        "function update(dt) updates = (updates or 0) + 1; lastDt = dt end\n"
        "function finish(...) finished = select('#', ...) end\n");
    run.Start();
    lua_State* L = LuaManager::L;
    ASSERT_NE(L, nullptr);
    auto global = [L](const char* name) {
        lua_getglobal(L, name);
        const std::string value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    };
    EXPECT_EQ(global("began"), "123,321,oiq");
    run.Frames(10);
    EXPECT_EQ(global("updates"), "nil") << "the intro calls no update";
    run.Frames(3, 0.5f);
    EXPECT_EQ(global("updates"), "3");
    EXPECT_EQ(global("lastDt"), "0.5");
    EXPECT_EQ(global("finished"), "nil");
    run.Level()->finished = true;
    run.Frame();
    EXPECT_EQ(global("finished"), "0");
}

TEST(LevelScriptedRun, PlayPauseDeathAndARestartAtTheCheckpointWithALifeLess) {
    SaveState::Dificulty = 1;
    GenericPlayer::Lives = 6;
    LevelRun run;
    run.builder.Map(looptest::PlayMap(false));
    testkit::WriteWholeFile(run.builder.folder.File("saves/1.sv"), "dead");
    run.Start(false, 1);
    const std::string written = testkit::ReadWholeFile("saves/1.sv");
    ASSERT_EQ(written.size(), 84u) << "Begin rewrites the slot";
    EXPECT_EQ(written.substr(0, 5), "murel");
    EXPECT_EQ(written[6], 6);
    ASSERT_NE(run.Body(), nullptr);
    EXPECT_EQ(run.Body()->box.x, 32);
    EXPECT_EQ(run.Body()->box.y, 80);

    run.Frames(12);
    run.Frame(1, {SDLK_RETURN});
    run.Frames(2);
    run.Frame(1, {SDLK_RETURN});
    EXPECT_FALSE(run.Level()->paused);
    run.Body()->box.x = 100;
    run.Body()->hp = 0;
    GameLevel* dying = run.Level();
    for (int i = 0; i < 12 && !dying->finished; ++i) run.Frame(1, i % 2 == 0 ? std::vector<SDL_Keycode>{SDLK_x}
                                                                              : std::vector<SDL_Keycode>{});
    ASSERT_TRUE(dying->finished);
    run.Frames(3);
    GameLevel* restarted = run.Level();
    ASSERT_NE(restarted, nullptr);
    ASSERT_NE(restarted, dying);
    EXPECT_TRUE(restarted->restart);
    EXPECT_EQ(GenericPlayer::Lives, 5);
    ASSERT_NE(run.Body(), nullptr);
    EXPECT_EQ(run.Body()->box.x, 32) << "the checkpoint Begin took";
    EXPECT_EQ(run.Body()->box.y, 75);
    const std::string rewritten = testkit::ReadWholeFile("saves/1.sv");
    ASSERT_EQ(rewritten.size(), 84u);
    EXPECT_EQ(rewritten[6], 5);
}

}  // namespace
