// The pause menu of a running level, closing the window while paused, the level
// script's hooks, and a whole run with pushed keys: play, pause, death and restart at
// the checkpoint.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "game/level/gamelevel.h"
#include "game/menus/kbselection.h"
#include "game/menus/volumeselection.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "objects/particles.h"
#include "script/luamanager.h"
#include "support/files.h"
#include "support/levelsim.h"
#include "support/sdlsession.h"
#include "support/standins.h"

namespace {

using testkit::LevelSim;
using testkit::PlayerStandin;

// A room of 10 x 9 cells, the body at cell (2, 5), no boss: a level of the real loop
// whose body stands still.
void OpenRoom(LevelSim& run) {
    std::vector<std::string> rows(9, std::string(10, ' '));
    rows[5][2] = 'P';
    // KeepIntro means that the pause key does nothing at first: callers run the intro's ten frames
    // before they open the menu.
    run.StandInPlayer().KeepIntro().NoBoss().Rows(rows);
}

// Every test starts from an unpaused level just past its intro, playing on slot 1 with its
// progress kept under index 0.
class LevelPause : public ::testing::Test {
protected:
    void SetUp() override {
        SaveState::Dificulty = 1;
        GenericPlayer::Lives = 6;
        OpenRoom(run);
        // Has to be set before Start, which builds and begins the level. The index is the one the
        // tests read back as GameProgress[0] and in the line "Saved progress on 0 and slot 1".
        run.builder.Set("save", "0");
        run.SaveSlot(1).Start();
        level = run.CurrentLevel();
        ASSERT_NE(level, nullptr);
        run.Frames(10);
    }
    void Open() {
        run.Tap({SDLK_RETURN});
        ASSERT_TRUE(level->paused);
    }
    // Return picks the selected entry, and the two frames after it let the pushed state become the
    // current one. The cast gives null when some other state is on top, so a caller can check for
    // the menu it expects.
    template <class Menu>
    Menu* PushedMenu() {
        run.Tap({SDLK_RETURN});
        run.Frames(2);
        return dynamic_cast<Menu*>(Game::GetCurrentState());
    }
    PlayerStandin* Body() { return run.Body<PlayerStandin>(); }

    LevelSim run;
    // Owned by the running game, not by the fixture. It stays valid while a menu lies over the
    // level, but not after the level has been popped.
    GameLevel* level = nullptr;
};

TEST_F(LevelPause, TheOpeningFrameStopsThePoolsAndShowsResumeWithTheLabel) {
    run.Frames(2);
    // The body counts its own updates, so an unchanged count later proves that its pool stood
    // still.
    const int updates = Body()->updates;
    ASSERT_GT(updates, 0);
    // A moving particle where the body is: particles still move in the opening frame.
    Particle spark(static_cast<int>(Body()->box.x), static_cast<int>(Body()->box.y), Sprite(), 1000, 1000);
    spark.SetPatternMoveLine({1, 0}, {0, 0});
    GameObject* moving = level->particlePool->AddInstance(spark, false);
    ASSERT_NE(moving, nullptr);
    const float before = moving->box.x;
    // Both are set to values an opening menu must not keep, so the checks below fail unless
    // opening resets them to 0 and true.
    level->pauseSelection = 2;
    level->pauseLabelVisible = false;
    Open();
    EXPECT_EQ(Body()->updates, updates);
    // Taken after the opening frame, the last one in which the particle moves. The three paused
    // frames that follow must leave it at exactly this place.
    const float opened = moving->box.x;
    EXPECT_GT(opened, before) << "the opening frame still updates the particles";
    EXPECT_EQ(level->pauseSelection, 0);
    EXPECT_TRUE(level->pauseLabelVisible);
    EXPECT_EQ(run.record.Played("tolvanu:menu select.wav"), 1);
    run.Frames(3);
    EXPECT_EQ(Body()->updates, updates);
    EXPECT_EQ(moving->box.x, opened) << "nothing moves while paused";
}

TEST_F(LevelPause, TheSelectionWrapsBothWays) {
    Open();
    // The four entries are numbered 0 to 3. Up from 0 wraps to 3 and then goes to 2; Down goes to
    // 3, wraps to 0 and then reaches 1, so both ends are crossed.
    const struct {
        SDL_Keycode key;
        int selection;
    } steps[] = {{SDLK_UP, 3}, {SDLK_UP, 2}, {SDLK_DOWN, 3}, {SDLK_DOWN, 0}, {SDLK_DOWN, 1}};
    for (const auto& step : steps) {
        run.Tap({step.key});
        EXPECT_EQ(level->pauseSelection, step.selection);
    }
}

TEST_F(LevelPause, ControlsAndSoundComeBackToTheOpenMenu) {
    Open();
    run.Tap({SDLK_DOWN});
    // Entry 1 opens the controls menu and entry 2, further down, the sound menu.
    ASSERT_NE(PushedMenu<KBSelection>(), nullptr);
    run.Tap({SDLK_ESCAPE});
    run.Frame();
    // The same pointer as before shows that the level waited under the menu and was not built
    // anew. Its pause and selection must have survived too.
    ASSERT_EQ(run.CurrentLevel(), level);
    EXPECT_TRUE(level->paused);
    EXPECT_EQ(level->pauseSelection, 1);
    run.Frame();
    run.Tap({SDLK_DOWN});
    ASSERT_NE(PushedMenu<VolumeSelection>(), nullptr);
    run.Tap({SDLK_ESCAPE});
    run.Frame();
    ASSERT_EQ(run.CurrentLevel(), level);
    EXPECT_TRUE(level->paused);
    EXPECT_EQ(level->pauseSelection, 2);
}

TEST_F(LevelPause, EscapeAttackAndResumeCloseTheMenu) {
    // Escape and X close the menu whatever is selected. Return and Z confirm the selected entry,
    // which is Resume because opening puts the selection at 0.
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_x, SDLK_RETURN, SDLK_z}) {
        Open();
        run.Tap({key});
        EXPECT_FALSE(level->paused) << key;
        run.Frame();
    }
}

TEST_F(LevelPause, QuitFinishesTheLevelAndItsEndSavesProgress) {
    ASSERT_TRUE(SaveState::HasSave(1)) << "written by Begin";
    Open();
    run.Frames(1);
    // Three steps down from entry 0 reach entry 3, which quits.
    for (int i = 0; i < 3; ++i) run.Tap({SDLK_DOWN});
    ASSERT_EQ(level->pauseSelection, 3);
    run.Tap({SDLK_RETURN});
    EXPECT_TRUE(level->finished);
    // Quitting only marks the level as finished. Progress is saved in the next frame, when the
    // level ends, so the line must not be in the log yet.
    EXPECT_FALSE(run.log.Has("Saved progress on 0 and slot 1"));
    run.Frame();
    EXPECT_TRUE(run.log.Has("Saved progress on 0 and slot 1"));
    EXPECT_FALSE(run.Running());
}

// A level completed before, played again and quit, stays completed in the slot; one
// never completed stays open.
class LevelPauseQuit : public LevelPause, public ::testing::WithParamInterface<bool> {};
// Runs with false and with true: a quit that always cleared the mark would fail one, and a quit
// that always set it the other.
INSTANTIATE_TEST_SUITE_P(DoneBefore, LevelPauseQuit, ::testing::Bool());

TEST_P(LevelPauseQuit, KeepsTheLevelsEarlierCompletion) {
    const bool before = GetParam();
    // Changed after Begin has already written the slot, so the value checked in the file can come
    // only from the save made at the end.
    SaveState::GameProgress[0] = before;
    Open();
    run.Frames(1);
    for (int i = 0; i < 3; ++i) run.Tap({SDLK_DOWN});
    run.Tap({SDLK_RETURN});
    run.Frame();
    ASSERT_FALSE(run.Running());
    EXPECT_EQ(SaveState::GameProgress[0], before);
    // Turns the value in memory to its opposite, so a load that changes nothing is noticed. With
    // before true, memory goes to false and the file has to bring true back.
    SaveState::GameProgress[0] = !before;
    ASSERT_TRUE(SaveState::LoadFromFile(1));
    EXPECT_EQ(SaveState::GameProgress[0], before) << "as the slot's file holds it";
}

TEST_F(LevelPause, ClosingTheWindowWhilePausedEndsTheProgram) {
    Open();
    testkit::PushQuit();
    run.Frame();
    EXPECT_FALSE(run.Running());
}

TEST(LevelQuit, ClosingTheWindowFromTheControlsMenuOverAPausedLevelEndsTheProgram) {
    LevelSim menu;
    OpenRoom(menu);
    menu.Start();
    menu.Frames(10);
    menu.Tap({SDLK_RETURN});
    menu.Tap({SDLK_DOWN});
    menu.Tap({SDLK_RETURN});
    // The controls menu is now current with the paused level beneath it, so the quit has to end
    // both states and not just the upper one.
    menu.Frames(2);
    ASSERT_NE(dynamic_cast<KBSelection*>(Game::GetCurrentState()), nullptr);
    testkit::PushQuit();
    menu.Frame();
    EXPECT_FALSE(menu.Running()) << "from the controls menu over the paused level";
}

TEST(LevelHooks, BeginUpdateAndFinishGetTheirArguments) {
    LevelSim run;
    OpenRoom(run);
    run.WithScripts().builder.Script(
        "function begin(a, b, c) began = a .. ',' .. b .. ',' .. c end\n"
        "function update(dt) updates = (updates or 0) + 1; lastDt = dt end\n"
        "function finish(...) finished = select('#', ...) end\n");
    run.Start();
    lua_State* L = LuaManager::L;
    ASSERT_NE(L, nullptr);
    // Reads a global as text and leaves the Lua stack as it was. Nil is handled apart, because
    // lua_tostring returns a null pointer for it and a std::string cannot be made from that.
    auto global = [L](const char* name) {
        lua_getglobal(L, name);
        const std::string value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    };
    // Already set before any frame is run here: begin is called during Start.
    EXPECT_EQ(global("began"), "123,321,oiq");
    run.Frames(10);
    EXPECT_EQ(global("updates"), "nil") << "the intro calls no update";
    // 0.5 has an exact binary form, so the frame time reaches the script unchanged and prints as
    // "0.5".
    run.Frames(3, {}, 0.5f);
    EXPECT_EQ(global("updates"), "3");
    EXPECT_EQ(global("lastDt"), "0.5");
    EXPECT_EQ(global("finished"), "nil");
    // Set by hand to end the level without playing it out. The hook runs in the next frame, and
    // select('#', ...) reports that it got no arguments.
    run.CurrentLevel()->finished = true;
    run.Frame();
    EXPECT_EQ(global("finished"), "0");
}

TEST(LevelScriptedRun, PlayPauseDeathAndARestartAtTheCheckpointWithALifeLess) {
    SaveState::Dificulty = 1;
    GenericPlayer::Lives = 6;
    LevelSim run;
    OpenRoom(run);
    // Four bytes that are no whole slot. The level must still start, and Begin replaces them with
    // a full record of 84 bytes.
    testkit::WriteWholeFile(run.builder.folder.File("saves/1.sv"), "dead");
    run.SaveSlot(1).Start();
    const std::string written = testkit::ReadWholeFile("saves/1.sv");
    ASSERT_EQ(written.size(), 84u) << "Begin rewrites the slot";
    EXPECT_EQ(written.substr(0, 5), "murel");
    // The byte at index 6 holds the lives: 6 at the start, and 5 once the restarted level has
    // written the slot again.
    EXPECT_EQ(written[6], 6);
    ASSERT_NE(run.Body<PlayerStandin>(), nullptr);
    // Cells are 16 wide and high, so the body at cell (2, 5) stands at 2 * 16 = 32 and 5 * 16 =
    // 80.
    EXPECT_EQ(run.Body<PlayerStandin>()->box.x, 32);
    EXPECT_EQ(run.Body<PlayerStandin>()->box.y, 80);

    run.Frames(12);
    run.Tap({SDLK_RETURN});
    run.Frames(2);
    run.Tap({SDLK_RETURN});
    EXPECT_FALSE(run.CurrentLevel()->paused);
    // Moves the body away from its start, so finding it at 32 after the restart shows that the
    // checkpoint was used and not the place of death.
    run.Body<PlayerStandin>()->box.x = 100;
    run.Body<PlayerStandin>()->hp = 0;
    GameLevel* dying = run.CurrentLevel();
    // X is pressed in every other round. The loop stops as soon as the level finishes, because
    // another frame would free it while dying is still read below.
    for (int i = 0; i < 12 && !dying->finished; ++i) run.Tap(i % 2 == 0 ? std::vector<SDL_Keycode>{SDLK_x}
                                                                          : std::vector<SDL_Keycode>{});
    ASSERT_TRUE(dying->finished);
    run.Frames(3);
    GameLevel* restarted = run.CurrentLevel();
    ASSERT_NE(restarted, nullptr);
    ASSERT_NE(restarted, dying);
    EXPECT_TRUE(restarted->restart);
    EXPECT_EQ(GenericPlayer::Lives, 5);
    ASSERT_NE(run.Body<PlayerStandin>(), nullptr);
    EXPECT_EQ(run.Body<PlayerStandin>()->box.x, 32) << "the checkpoint Begin took";
    EXPECT_EQ(run.Body<PlayerStandin>()->box.y, 75);
    const std::string rewritten = testkit::ReadWholeFile("saves/1.sv");
    ASSERT_EQ(rewritten.size(), 84u);
    EXPECT_EQ(rewritten[6], 5);
}

}  // namespace

// A key held when the menu closes moves the dog in the first frame after it: a pause in a
// jump over a pit is safe to close with the way on already held.
TEST(LevelResume, AHeldKeyActsInTheFirstFrameAfterTheMenuCloses) {
    const struct {
        SDL_Keycode close;
        // When false, the action is first pressed with the menu already open, so the level has
        // never seen it go down during play.
        bool heldBeforePause;
        // An action, held through its key binding, whereas close is a plain key.
        OVKeyBinds held;
    } cases[] = {
        {SDLK_ESCAPE, true, ActionRight}, {SDLK_ESCAPE, false, ActionRight}, {SDLK_ESCAPE, true, ActionLeft},
        {SDLK_x, true, ActionRight},      {SDLK_RETURN, false, ActionRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "closed by " << c.close << ", held before the pause " << c.heldBeforePause
                                        << ", action " << c.held);
        LevelSim run;
        std::vector<std::string> rows(9, std::string(24, ' '));
        // The dog stands in the row above the floor, halfway along 24 cells, which leaves room to
        // move either way.
        rows[7][12] = 'P';
        rows[8] = std::string(24, '#');
        run.NoBoss().Rows(rows).Start();
        GameLevel* level = run.CurrentLevel();
        ASSERT_NE(level, nullptr);
        // A jump needs ground under the dog, so the run waits for it to land, giving up after 100
        // frames.
        ASSERT_TRUE(run.RunUntil([&] { return run.Body() != nullptr && run.Body()->onGround; }, 1.0f, 100));
        const std::set<OVKeyBinds> before =
            c.heldBeforePause ? std::set<OVKeyBinds>{ActionJump, c.held} : std::set<OVKeyBinds>{ActionJump};
        run.Frames(3, before);
        ASSERT_FALSE(run.Body()->onGround) << "in the air";
        // Jump is let go here. The direction stays down only in the cases that held it before the
        // pause.
        run.HoldAndTap(c.heldBeforePause ? std::set<OVKeyBinds>{c.held} : std::set<OVKeyBinds>{}, {SDLK_RETURN});
        ASSERT_TRUE(level->paused);
        run.Frames(2, {c.held});
        ASSERT_TRUE(level->paused);
        run.HoldAndTap({c.held}, {c.close});
        ASSERT_FALSE(level->paused);
        // Read after the frame that closed the menu, so the comparison covers just the one frame
        // that follows. A key that took effect a frame late would leave x unchanged and fail.
        const float x = run.Body()->box.x;
        run.Frame({c.held});
        if (c.held == ActionRight)
            EXPECT_GT(run.Body()->box.x, x);
        else
            EXPECT_LT(run.Body()->box.x, x);
        // Let go, or the next case's keyboard starts with the key down.
        run.Frame();
    }
}
