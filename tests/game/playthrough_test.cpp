// The game as a player meets it, started in-process from the built game folder with its
// own scripts: the logo, the title, start, the script's slot menu, slot 1, the wolf's level
// played by a small bot through its walk and the fight to the fanfare, and back at the
// title, with the slot saved.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "core/screenmanager.h"
#include "game/bosses/boss.h"
#include "game/bosses/wolfang.h"
#include "game/enemies/shuriken.h"
#include "game/enemies/succinator.h"
#include "game/gamebehavior.h"
#include "game/level/gamelevel.h"
#include "game/menus/levelselect.h"
#include "game/menus/title.h"
#include "game/player/genericplayer.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "script/luagamestate.h"
#include "settings/configmanager.h"
#include "sound/sound.h"
#include "support/draws.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/levelbot.h"
#include "support/logcapture.h"
#include "support/playthrough.h"
#include "support/screentarget.h"
#include "support/sdlsession.h"
#include "support/soundfixtures.h"

namespace {

namespace fs = std::filesystem;

using testkit::AnyLive;
using testkit::Fanfares;
using testkit::HearSound;
using testkit::Playthrough;
using testkit::Shot;

TEST_F(Playthrough, FromTheTitleThroughTheSlotMenuToTheWolfsFanfareAndBack) {
    Frame();
    Title* title = Top<Title>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->screen, Title::Logo);
    Frame({SDLK_x});
    EXPECT_EQ(title->screen, Title::Menu) << "any key ends the logo";
    Frame();
    Shot("1-title");
    ASSERT_EQ(title->selection, 0) << "start";
    Frame({SDLK_RETURN});
    Frame();
    auto* menu = Top<LuaGameState>();
    ASSERT_NE(menu, nullptr) << "the script's slot menu";
    Frame();  // its first frame on top: its begin
    Frame({SDLK_DOWN});
    Frame({SDLK_UP});
    Frame({SDLK_RETURN});
    EXPECT_TRUE(log.Has("[Lua]: main: the wolf's level starts in slot 1"));
    auto* level = FramesUntilTop<GameLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelFile, "tolvanu:wolf.xml");
    EXPECT_EQ(GameLevel::SaveSlot, 1);
    EXPECT_EQ(rig.game.StackSize(), 3u) << "the level lies over the slot menu, which waits for the game's end";
    EXPECT_TRUE(log.Has("Loading script: lua/levels/wolf.lua"));

    // The bot plays until the level is over; a death restarts the level at its last save.
    testkit::SeededDraws draws(3);
    Fanfares() = 0;
    Sound::onPlayOnce = HearSound;
    auto bot = testkit::MakeWolfBot();
    bool woke = false;
    bool fought = false;
    bool shotAt = false;
    int restarts = 0;
    GameLevel* playing = level;
    // The frame that pops a level shows the title for one frame before a restart comes.
    int atTitle = 0;
    bool shotPlay = false, shotFight = false, shotAfter = false;
    int afterFanfare = 0;
    // The opening level won, the stage choice comes over the slot menu.
    auto atChoice = [&] {
        auto* top = Top<LuaGameState>();
        return top != nullptr && top != menu;
    };
    while (atTitle < 3 && bot->frame < 40000) {
        HeldFrame(bot->Keys());
        if (!shotPlay && bot->frame == 80) {
            Shot("2-play");
            shotPlay = true;
        }
        atTitle = atChoice() ? atTitle + 1 : 0;
        auto* now = Top<GameLevel>();
        if (now != nullptr && now != playing) {
            ++restarts;
            playing = now;
            // The restarted level reads its keys afresh: what is held must go down again.
            HeldFrame({});
        }
        shotAt = shotAt || (now != nullptr && AnyLive<Shuriken>(*now));
        auto* wolf = dynamic_cast<Wolfang*>(Boss::instance);
        woke = woke || (wolf != nullptr && wolf->status != Boss::StatusWaiting);
        const bool fighting = wolf != nullptr && wolf->status == Boss::StatusFight;
        if (fighting && !shotFight) {
            Shot("3-fight");
            shotFight = true;
        }
        fought = fought || fighting;
        if (Fanfares() > 0 && !shotAfter && ++afterFanfare == 20) {
            Shot("4-after-fanfare");
            shotAfter = true;
        }
    }
    Sound::onPlayOnce = nullptr;
    EXPECT_EQ(Fanfares(), 1);
    ASSERT_EQ(atTitle, 3) << "the level ended after " << bot->frame << " frames and " << restarts << " restarts; woke "
                          << woke << ", fought " << fought;
    EXPECT_TRUE(log.Has("[Lua]: main: the stage choice of slot 1"));
    Shot("5-stage-choice");
    EXPECT_EQ(rig.game.StackSize(), 3u) << "the stage choice over the slot menu over the title";
    // Escape leaves the stage choice, and the game, for the title.
    Frame({SDLK_ESCAPE});
    ASSERT_EQ(FramesUntilTitle(6), title);
    Frame();
    Shot("6-title-again");
    EXPECT_TRUE(woke);
    EXPECT_TRUE(fought);
    EXPECT_TRUE(shotAt) << "the walk's robots shoot at the dog";
    EXPECT_TRUE(log.Mentions("[Lua]: wolf: begins (123, 321, oiq)"));
    EXPECT_TRUE(log.Mentions("wolf: finished after"));
    // The slot's saving line is left open: the next line ends it.
    EXPECT_TRUE(log.Has("Saved progress on 0 and slot 1"));
    EXPECT_FALSE(log.Mentions("Lua error"));
    // A fresh folder has no settings file yet; nothing else may go wrong.
    EXPECT_EQ(log.CountMentions("rror"), log.CountMentions("Error. Cannot load. configs")) << "no error line";

    const std::string slot = testkit::ReadWholeFile(folder.File("saves/1.sv"));
    ASSERT_EQ(slot.size(), 84u);
    // "murel" and its 0, lives, 16 counters, difficulty, then the ten progress flags.
    const size_t progress = 6 + 2 + 16 * 4 + 2;
    EXPECT_EQ(slot[progress], 1) << "the opening level's save location is 0";
    for (int stage = 1; stage < 10; ++stage) EXPECT_EQ(slot[progress + stage], 0) << "no stage is marked";
    EXPECT_TRUE(SaveState::GameProgress[0]);
}

TEST_F(Playthrough, EscapeLeavesTheSlotMenuForTheTitle) {
    Frame();
    Frame({SDLK_x});
    Frame({SDLK_RETURN});
    Frame();
    ASSERT_NE(Top<LuaGameState>(), nullptr);
    Frame();
    Frame({SDLK_ESCAPE});
    Frame();
    EXPECT_NE(Top<Title>(), nullptr);
    EXPECT_EQ(rig.game.StackSize(), 1u);
    EXPECT_FALSE(fs::exists(folder.File("saves/1.sv"))) << "nothing was started";
}

// A slot saved before shows its lives and goes on from them.
TEST_F(Playthrough, ASavedSlotIsLoadedWhenChosen) {
    GenericPlayer::Lives = 3;
    SaveState::Dificulty = 1;
    ASSERT_TRUE(SaveState::SaveOnFile(2));
    GenericPlayer::Lives = 6;
    Frame();
    Frame({SDLK_x});
    Frame({SDLK_RETURN});
    Frame();
    ASSERT_NE(Top<LuaGameState>(), nullptr);
    Frame();
    Frame({SDLK_DOWN});
    Frame({SDLK_z});
    EXPECT_TRUE(log.Has("[Lua]: main: the wolf's level starts in slot 2"));
    EXPECT_EQ(GenericPlayer::Lives, 3);
    ASSERT_NE(FramesUntilTop<GameLevel>(), nullptr);
    EXPECT_EQ(GameLevel::SaveSlot, 2);
}

// One music at a time: the title's theme stops when a level starts, the level's plays
// alone, and back at the title the theme plays again, drawn in the front end's palette.
TEST_F(Playthrough, TheTitleThemeGivesWayToTheLevelsMusicAndComesBack) {
    ASSERT_NE(OpenSlotMenu(), nullptr);
    EXPECT_EQ(testkit::PlayingSources(1), 1) << "the theme, at the title";
    ASSERT_TRUE(Title::bgm->IsPlaying());
    Frame({SDLK_z});
    GameLevel* level = PlayLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(Title::bgm->IsPlaying());
    EXPECT_TRUE(level->levelMusic->IsPlaying());
    EXPECT_EQ(testkit::PlayingSources(1), 1) << "the level's music alone";
    EXPECT_EQ(GameLevel::LastPallete, "pallet:2.txt") << "the wolf's grey";
    // Pause, down to quit, confirm.
    Frame({SDLK_RETURN});
    ASSERT_TRUE(level->paused);
    for (int i = 0; i < 3; ++i) Frame({SDLK_DOWN});
    Frame({SDLK_z});
    Title* title = FramesUntilTitle(6);
    ASSERT_NE(title, nullptr);
    Frame();
    EXPECT_EQ(rig.game.StackSize(), 1u);
    EXPECT_TRUE(Title::bgm->IsPlaying());
    EXPECT_EQ(testkit::PlayingSources(1), 1) << "the theme again, and nothing else";
    EXPECT_EQ(GameLevel::LastPallete, "pallet:1.txt");
    EXPECT_EQ(GameLevel::lateralR, 27) << "the front end's clear colour, the darkest base shade";
    EXPECT_EQ(GameLevel::lateralG, 45);
    EXPECT_TRUE(log.Has("[Lua]: main: back at the title from slot 1"));
    EXPECT_FALSE(log.Mentions("Lua error"));
}

// The last life lost ends the game at the title; the slot keeps its progress, has the
// lives of a new game again and plays when chosen.
TEST_F(Playthrough, AGameOverLeavesTheSlotPlayableWithItsProgress) {
    GenericPlayer::Lives = 1;
    SaveState::Dificulty = 1;
    SaveState::GameProgress[1] = true;
    ASSERT_TRUE(SaveState::SaveOnFile(1));
    SaveState::GameProgress[1] = false;
    ASSERT_NE(OpenSlotMenu(), nullptr);
    Frame({SDLK_z});
    GameLevel* level = PlayLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(GameLevel::PlayerInstance, nullptr);
    GameLevel::PlayerInstance->NotifyDamage(nullptr, 9999);
    Title* title = FramesUntilTitle(80);
    ASSERT_NE(title, nullptr) << "the game is over";
    Frame();
    EXPECT_EQ(GenericPlayer::Lives, 6);
    EXPECT_TRUE(log.Mentions("[Lua]: main: the game in slot 1 is over; it goes on with 6 lives"));
    GenericPlayer::Lives = 0;
    SaveState::GameProgress[1] = false;
    ASSERT_TRUE(SaveState::LoadFromFile(1));
    EXPECT_EQ(GenericPlayer::Lives, 6) << "saved in the slot";
    EXPECT_TRUE(SaveState::GameProgress[1]) << "the progress is kept";
    EXPECT_EQ(SaveState::Dificulty, 1);
    // Chosen again, the slot plays.
    Frame({SDLK_RETURN});
    Frame();
    ASSERT_NE(Top<LuaGameState>(), nullptr);
    Frame();
    Frame({SDLK_z});
    EXPECT_NE(PlayLevel(), nullptr);
    EXPECT_EQ(GenericPlayer::Lives, 6);
}

}  // namespace

namespace {

// The road after the opening level: the stage choice, its stages, the credits, and the
// faults of a slot's progress. Completion goes through the level's own end: its boss
// is struck down, the fanfare plays and a press ends the level.
class Road : public Playthrough {
protected:
    // A slot file written with these progress entries set.
    static void SaveSlot(int slot, std::initializer_list<int> done, int lives = 6) {
        for (bool& entry : SaveState::GameProgress) entry = false;
        for (int location : done) SaveState::GameProgress[location] = true;
        GenericPlayer::Lives = lives;
        SaveState::Dificulty = 1;
        ASSERT_TRUE(SaveState::SaveOnFile(slot));
        for (bool& entry : SaveState::GameProgress) entry = false;
        GenericPlayer::Lives = 6;
    }
    // From the title into the slot menu and down to this slot, confirmed.
    void ChooseSlot(int slot) {
        ASSERT_NE(OpenSlotMenu(), nullptr);
        slotMenu = Top<LuaGameState>();
        for (int i = 1; i < slot; ++i) Frame({SDLK_DOWN});
        Frame({SDLK_z});
    }
    // The stage choice on top, over the slot menu, after its first frame.
    LuaGameState* FramesUntilChoice(int limit = 6) {
        for (int i = 0; i < limit; ++i) {
            auto* top = Top<LuaGameState>();
            if (top != nullptr && top != slotMenu) {
                Frame();
                return top;
            }
            Frame();
        }
        return nullptr;
    }
    // The running level's boss struck down; presses until the level has gone.
    bool WinLevel(GameLevel* level) {
        if (level == nullptr || Boss::instance == nullptr) return false;
        Boss::instance->Kill();
        // The level is freed once popped: its flag is read while it is still on top.
        bool completed = false;
        for (int i = 0; i < 200 && Top<GameLevel>() == level; ++i) {
            completed = level->completed;
            Frame(i % 2 ? std::vector<SDL_Keycode>{SDLK_x} : std::vector<SDL_Keycode>{});
        }
        return Top<GameLevel>() != level && completed;
    }
    std::string SlotBytes(int slot) { return testkit::ReadWholeFile(folder.File("saves/" + std::to_string(slot) + ".sv")); }

    static constexpr size_t kProgress = 6 + 2 + 16 * 4 + 2;
    LuaGameState* slotMenu = nullptr;
};

// The slot menu lists each slot's lives and the levels it has done of the five; a second
// start of the program finds them in the files and goes on from there.
TEST_F(Road, TheSlotMenuShowsEachSlotsProgressAgainAtTheNextStart) {
    SaveSlot(2, {0, 1, 3}, 4);
    ASSERT_NE(OpenSlotMenu(), nullptr);
    Frame({SDLK_ESCAPE});
    ASSERT_NE(FramesUntilTitle(12), nullptr);
    StartAgain();
    log.Clear();
    ASSERT_NE(OpenSlotMenu(), nullptr);
    EXPECT_TRUE(log.Has("[Lua]: main: slot 1   empty"));
    EXPECT_TRUE(log.Has("[Lua]: main: slot 2  lives 4  3/5"));
    Frame({SDLK_DOWN});
    Frame({SDLK_z});
    EXPECT_TRUE(log.Has("[Lua]: main: slot 2 goes on at the stage choice"));
    EXPECT_TRUE(SaveState::GameProgress[3]);
}

TEST_F(Road, ASlotWhoseOpeningLevelIsDoneGoesOnAtTheStageChoice) {
    SaveSlot(1, {0});
    ChooseSlot(1);
    LuaGameState* choice = FramesUntilChoice();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(log.Has("[Lua]: main: slot 1 goes on at the stage choice"));
    EXPECT_FALSE(log.Mentions("the wolf's level starts"));
    EXPECT_EQ(Top<GameLevel>(), nullptr);
    // The stage choice has no tune of its own: the title's theme goes on there.
    EXPECT_TRUE(Title::bgm->IsPlaying()) << "the title's theme at the stage choice";
    EXPECT_EQ(testkit::PlayingSources(1), 1);
    EXPECT_FALSE(log.Mentions("Lua error"));
}

// The press that chose the slot, still held, chooses no stage: the choice waits for it
// to go up, as it does for the press that ends a level.
TEST_F(Road, AConfirmHeldFromTheSlotMenuChoosesNoStage) {
    SaveSlot(1, {0});
    ASSERT_NE(OpenSlotMenu(), nullptr);
    slotMenu = Top<LuaGameState>();
    HeldFrame({SDLK_z});
    for (int i = 0; i < 6; ++i) HeldFrame({SDLK_z, SDLK_x});
    auto* choice = Top<LuaGameState>();
    ASSERT_NE(choice, nullptr);
    EXPECT_NE(choice, slotMenu);
    EXPECT_FALSE(log.Mentions("main: the stage volcano starts"));
    HeldFrame({});
    HeldFrame({SDLK_z});
    EXPECT_TRUE(log.Has("[Lua]: main: the stage volcano starts in slot 1")) << "a new press does";
}

// The lake is the second stage: down once, then confirm; won, it comes back marked.
TEST_F(Road, AChosenStageStartsItsLevelAndComesBackToTheChoiceMarked) {
    SaveSlot(1, {0});
    ChooseSlot(1);
    ASSERT_NE(FramesUntilChoice(), nullptr);
    LuaGameState* choice = Top<LuaGameState>();
    EXPECT_TRUE(Title::bgm->IsPlaying());
    Frame({SDLK_DOWN});
    Frame({SDLK_z});
    EXPECT_TRUE(log.Has("[Lua]: main: the stage lake starts in slot 1"));
    GameLevel* level = PlayLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelFile, "tolvanu:3.xml");
    EXPECT_EQ(GameLevel::SaveSlot, 1);
    EXPECT_FALSE(Title::bgm->IsPlaying()) << "the theme gives way to the level's music";
    EXPECT_EQ(testkit::PlayingSources(1), 1) << "the level's music alone";
    ASSERT_TRUE(WinLevel(level));
    for (int i = 0; i < 4 && Top<LuaGameState>() != choice; ++i) Frame();
    ASSERT_EQ(Top<LuaGameState>(), choice) << "back at the stage choice";
    Frame();
    EXPECT_TRUE(log.Has("[Lua]: main: back at the stage choice of slot 1"));
    EXPECT_TRUE(Title::bgm->IsPlaying()) << "the theme again at the choice";
    EXPECT_EQ(testkit::PlayingSources(1), 1) << "the theme alone";
    EXPECT_TRUE(SaveState::GameProgress[2]);
    const std::string bytes = SlotBytes(1);
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes[kProgress + 0], 1);
    EXPECT_EQ(bytes[kProgress + 2], 1) << "the lake's save location";
    EXPECT_EQ(bytes[kProgress + 1], 0);
    EXPECT_EQ(GameLevel::LastPallete, "pallet:1.txt") << "the choice in the front end's palette";
    EXPECT_FALSE(log.Mentions("Lua error"));
}

// Where a menu's rows start, read back from its picture: for each row (text tops at
// 32 + 18 * row), the first column of the text, and, on the chosen row, the selector's
// last column before the gap in front of the text.
struct RowStart {
    int text = -1;
    int selectorEnd = -1;
};

std::vector<RowStart> RowStarts(GenericState& menu, int rows, int chosen) {
    testkit::ScreenTarget screen;
    menu.Render();
    const std::vector<uint32_t> picture = screen.Pixels();
    const uint32_t back = picture[0];
    std::vector<RowStart> starts(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const int top = 32 + 18 * (row + 1);
        std::vector<bool> inked(160, false);
        for (int y = top; y < top + 7; ++y)
            for (int x = 0; x < 160; ++x) inked[x] = inked[x] || picture[static_cast<size_t>(y * 160 + x)] != back;
        int x = 0;
        while (x < 160 && !inked[x]) ++x;
        if (row == chosen) {
            while (x < 160 && inked[x]) ++x;
            starts[row].selectorEnd = x - 1;
            while (x < 160 && !inked[x]) ++x;
        }
        starts[row].text = x;
    }
    return starts;
}

// The slot menu and the stage choice line their rows up at one x, however long each
// label is, with the selector just before the chosen one.
TEST_F(Road, TheMenusLineUpTheirRowsWithTheSelectorBesideTheChosenOne) {
    SaveSlot(2, {0, 1, 3}, 4);
    SaveSlot(3, {0, 1});
    ASSERT_NE(OpenSlotMenu(), nullptr);
    LuaGameState* slots = Top<LuaGameState>();
    // Every row chosen in turn, from the one chosen on opening.
    auto check = [this](const char* name, int rows, int first) {
        SCOPED_TRACE(name);
        for (int step = 0; step < rows; ++step) {
            const int chosen = (first + step) % rows;
            SCOPED_TRACE(chosen);
            const std::vector<RowStart> starts = RowStarts(*Game::GetCurrentState(), rows, chosen);
            const int left = starts[chosen == 0 ? 1 : 0].text;
            for (int row = 0; row < rows; ++row) EXPECT_EQ(starts[row].text, left) << "row " << row;
            const int gap = left - starts[chosen].selectorEnd - 1;
            EXPECT_GE(gap, 2) << "the selector does not touch its row";
            EXPECT_LE(gap, 6) << "the selector stands beside its row";
            Frame({SDLK_DOWN});
        }
    };
    check("slots", 3, 0);
    ASSERT_EQ(Top<LuaGameState>(), slots);
    // Slot 3 goes on at the stage choice, on the lake (the volcano is done).
    Frame({SDLK_DOWN});
    Frame({SDLK_DOWN});
    slotMenu = slots;
    Frame({SDLK_z});
    ASSERT_NE(FramesUntilChoice(), nullptr);
    check("stages", 4, 1);
}

// The inked columns of each row of a menu's picture (text tops at 32 + 18 * row): the
// first and the last.
struct RowInk {
    int first = -1;
    int last = -1;
};

std::vector<RowInk> RowInks(GenericState& menu, int rows) {
    testkit::ScreenTarget screen;
    menu.Render();
    const std::vector<uint32_t> picture = screen.Pixels();
    const uint32_t back = picture[0];
    std::vector<RowInk> inks(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const int top = 32 + 18 * (row + 1);
        for (int y = top; y < top + 7; ++y)
            for (int x = 0; x < 160; ++x) {
                if (picture[static_cast<size_t>(y * 160 + x)] == back) continue;
                RowInk& ink = inks[static_cast<size_t>(row)];
                if (ink.first < 0 || x < ink.first) ink.first = x;
                ink.last = std::max(ink.last, x);
            }
    }
    return inks;
}

// The stage choice's "done" marks stand in one column past the longest name, whatever
// the length of the name before each.
TEST_F(Road, TheStageChoiceMarksItsDoneStagesInOneColumn) {
    // The volcano (7 letters) and the works (5) done, the lake and the burrow not.
    SaveSlot(1, {0, 1, 3});
    ChooseSlot(1);
    ASSERT_NE(FramesUntilChoice(), nullptr);
    // The selector goes from the lake to the burrow, a row without a mark.
    Frame({SDLK_DOWN});
    Frame({SDLK_DOWN});
    const std::vector<RowInk> inks = RowInks(*Game::GetCurrentState(), 4);
    EXPECT_EQ(inks[0].last, inks[2].last) << "both marks end at one x, so they start at one";
    for (int notDone : {1, 3}) {
        SCOPED_TRACE(notDone);
        EXPECT_LT(inks[static_cast<size_t>(notDone)].last, inks[0].last - 20) << "a name alone ends well before the marks";
    }
    EXPECT_EQ(inks[0].first, inks[1].first) << "the names start at one x";
    EXPECT_EQ(inks[0].first, inks[2].first);
    EXPECT_FALSE(log.Mentions("Lua error"));
}

// The burrow is the last stage left: it is chosen at once; won, the credits show, and a
// key after them brings the title back with the slot's whole progress saved.
TEST_F(Road, TheLastStageWonShowsTheCreditsThenTheTitle) {
    SaveSlot(2, {0, 1, 2, 3});
    ChooseSlot(2);
    ASSERT_NE(FramesUntilChoice(), nullptr);
    Frame();
    Frame({SDLK_z});
    GameLevel* level = PlayLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelFile, "tolvanu:4.xml");
    ASSERT_TRUE(WinLevel(level));
    for (int i = 0; i < 6 && !log.Mentions("main: the credits"); ++i) Frame();
    EXPECT_TRUE(log.Has("[Lua]: main: every stage is completed in slot 2"));
    ASSERT_TRUE(log.Has("[Lua]: main: the credits"));
    auto* credits = Top<LuaGameState>();
    ASSERT_NE(credits, nullptr);
    Frame({SDLK_x});
    EXPECT_EQ(Top<LuaGameState>(), credits) << "the credits stay a moment";
    for (int i = 0; i < 40; ++i) Frame();
    Frame({SDLK_x});
    Title* title = FramesUntilTitle(8);
    ASSERT_NE(title, nullptr);
    Frame();
    EXPECT_EQ(rig.game.StackSize(), 1u);
    EXPECT_TRUE(Title::bgm->IsPlaying());
    const std::string bytes = SlotBytes(2);
    ASSERT_EQ(bytes.size(), 84u);
    for (int location = 0; location <= 4; ++location) EXPECT_EQ(bytes[kProgress + location], 1) << location;
    EXPECT_FALSE(log.Mentions("Lua error"));
}

// A slot file that ends before its progress table plays the opening level again, says
// why, and leaves the other slots as they were.
class RoadBrokenProgress : public Road, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(OneGameEach, RoadBrokenProgress, testing::Range(0, 1));

TEST_P(RoadBrokenProgress, StartsTheOpeningLevel) {
    struct Case {
        const char* name;
        size_t keep;    // bytes of the slot file kept
        int location;   // a progress entry set besides the opening level's
        const char* line;
    } cases[] = {
        {"cut before its table", 74, 0,
         "main: slot 1: its progress table is cut short (74 of 84 bytes); it starts again at the wolf's level"},
    };
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        SaveSlot(1, {0, 1, c.location}, 4);
        SaveSlot(3, {0, 2}, 5);
        const std::string other = SlotBytes(3);
        ASSERT_TRUE(testkit::WriteWholeFile(folder.File("saves/1.sv"), SlotBytes(1).substr(0, c.keep)));
        ChooseSlot(1);
        EXPECT_TRUE(log.Mentions(c.line));
        GameLevel* level = FramesUntilTop<GameLevel>();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->levelFile, "tolvanu:wolf.xml");
        EXPECT_EQ(GenericPlayer::Lives, 4) << "the lives are kept";
        for (bool entry : SaveState::GameProgress) EXPECT_FALSE(entry);
        EXPECT_EQ(SlotBytes(3), other) << "the other slot is untouched";
        EXPECT_FALSE(log.Mentions("Lua error"));
    }
}

// A slot cut inside its progress table keeps the entries it holds, with a line, and
// reads the ones it lacks as not done; nothing writes it back cleared.
class RoadCutProgress : public Road, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(OneGameEach, RoadCutProgress, testing::Range(0, 2));

TEST_P(RoadCutProgress, KeepsTheEntriesTheFileHolds) {
    struct Case {
        const char* name;
        size_t keep;  // bytes of the slot file kept
        int held;     // progress entries those bytes hold
        const char* line;
    } cases[] = {
        {"every real level held", 80, 6,
         "[Lua]: main: slot 1: its progress table is cut short (80 of 84 bytes); the first 6 of its 10 entries "
         "stand, the rest are read as not done"},
        {"the opening level's entry alone", 75, 1,
         "[Lua]: main: slot 1: its progress table is cut short (75 of 84 bytes); the first 1 of its 10 entries "
         "stand, the rest are read as not done"},
    };
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    SaveSlot(1, {0, 1, 2, 7}, 4);
    const std::string cut = SlotBytes(1).substr(0, c.keep);
    ASSERT_TRUE(testkit::WriteWholeFile(folder.File("saves/1.sv"), cut));
    ChooseSlot(1);
    EXPECT_TRUE(log.Has(c.line));
    EXPECT_TRUE(log.Has("[Lua]: main: slot 1 goes on at the stage choice"));
    EXPECT_FALSE(log.Mentions("starts again at the wolf's level"));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Top<GameLevel>(), nullptr) << "the opening level is not played again";
    for (int location = 0; location < 10; ++location)
        EXPECT_EQ(SaveState::GameProgress[location], location < c.held && location <= 2) << location;
    EXPECT_EQ(GenericPlayer::Lives, 4);
    EXPECT_EQ(SlotBytes(1), cut) << "the slot is not written back cleared";
    EXPECT_FALSE(log.Mentions("Lua error"));
}

// Progress entries past the game's levels (a slot of another version) are passed over
// with a line: the slot goes on with the levels it has done, a finished game stays finished.
class RoadStrayProgress : public Road, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(OneGameEach, RoadStrayProgress, testing::Range(0, 2));

TEST_P(RoadStrayProgress, KeepsTheProgressOfTheRealLevels) {
    struct Case {
        const char* name;
        std::initializer_list<int> done;
        const char* line;
    } cases[] = {
        {"one stray entry", {0, 1, 7},
         "[Lua]: main: slot 1: its progress names levels that do not exist (save locations 7); they are ignored"},
        {"a finished game with every entry set", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         "[Lua]: main: slot 1: its progress names levels that do not exist (save locations 5, 6, 7, 8, 9); they are "
         "ignored"},
    };
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    SaveSlot(1, c.done, 4);
    const std::string before = SlotBytes(1);
    ChooseSlot(1);
    EXPECT_TRUE(log.Has(c.line));
    EXPECT_TRUE(log.Has("[Lua]: main: slot 1 goes on at the stage choice"));
    EXPECT_FALSE(log.Mentions("starts again at the wolf's level"));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Top<GameLevel>(), nullptr) << "the opening level is not played again";
    for (int location : c.done) {
        if (location <= 4) {
            EXPECT_TRUE(SaveState::GameProgress[location]) << location;
        }
    }
    EXPECT_EQ(GenericPlayer::Lives, 4);
    EXPECT_EQ(SlotBytes(1), before) << "the slot is not written back cleared";
    EXPECT_FALSE(log.Mentions("Lua error"));
}

}  // namespace

namespace {

// The stage select over the title, made for a slot: each stage of its table starts its
// shipped level, for that slot, with the level's boss and its stage's save location.
class RoadStageSelect : public Road, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(EachStage, RoadStageSelect, testing::Range(0, LevelSelect::kStages));

TEST_P(RoadStageSelect, StartsItsStagesLevel) {
    const int stage = GetParam();
    for (bool& entry : SaveState::GameProgress) entry = false;
    Frame();
    ASSERT_NE(Top<Title>(), nullptr);
    Game::AddState(new LevelSelect(2), -1);
    auto* stages = FramesUntilTop<LevelSelect>();
    ASSERT_NE(stages, nullptr);
    Frame();
    for (int i = 0; i < stage; ++i) Frame({SDLK_DOWN});
    ASSERT_EQ(stages->stage, stage);
    Frame({SDLK_z});
    GameLevel* level = PlayLevel();
    ASSERT_NE(level, nullptr) << LevelSelect::StageLevel(stage);
    EXPECT_EQ(level->levelFile, LevelSelect::StageLevel(stage));
    EXPECT_EQ(GameLevel::SaveSlot, 2);
    EXPECT_EQ(level->saveLocation, stage + 1) << "the progress entry the stage select reads";
    EXPECT_FALSE(level->bossType.empty());
    EXPECT_FALSE(log.Mentions("Lua error"));
}

}  // namespace
