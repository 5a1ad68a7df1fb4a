// The game as a player meets it, started in-process from the built game folder with its
// own scripts: the logo, the title, start, the script's slot menu, slot 1, the demo level
// to its end and back at the title, with the slot saved.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/gamebase.h"
#include "game/gamebehavior.h"
#include "game/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/savestate.h"
#include "game/title.h"
#include "script/luagamestate.h"
#include "settings/configmanager.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/logcapture.h"
#include "support/sdlsession.h"

namespace {

namespace fs = std::filesystem;

constexpr int kServices =
    StartFlag::Sdl | StartFlag::Screen | StartFlag::Input | StartFlag::Audio | StartFlag::Lua;

// The built game folder's archives and scripts in a fresh working folder, with its
// empty "saves/", and the game started there as the program starts it.
class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Enter();
        const fs::path from = testkit::GameFolder();
        const fs::path to = folder.Path();
        for (const char* archive : {"data.krat", "pallet.krat"}) fs::copy_file(from / archive, to / archive);
        fs::copy(from / "lua", to / "lua", fs::copy_options::recursive);
        fs::create_directories(to / "saves");
        char program[] = "./tolvanu";
        char* argv[] = {program};
        ConfigManager::GetInstance()->RegisterArgs(1, argv);
        rig.game.SetBehavior(GameBehavior::GetInstance());
        testkit::SdlSession::FlushEvents();
        rig.Start();
    }
    void TearDown() override {
        rig.Close();
    }

    // One frame of 1.0 units in which these keys go down; the last frame's keys are let go first.
    void Frame(const std::vector<SDL_Keycode>& keys = {}) {
        for (SDL_Keycode key : held) testkit::PushKey(key, false);
        held = keys;
        for (SDL_Keycode key : held) testkit::PushKey(key, true);
        rig.now += 100;
        rig.Frame();
    }
    template <class T>
    T* Top() {
        return dynamic_cast<T*>(Game::GetCurrentState());
    }
    // The frame that pops a closed state pushes nothing: the queued one comes a frame later.
    template <class T>
    T* FramesUntilTop(int limit = 4) {
        for (int i = 0; i < limit && Top<T>() == nullptr; ++i) Frame();
        return Top<T>();
    }

    testkit::TempFolder folder;
    testkit::LogCapture log;
    testkit::GameRig rig{kServices};
    std::vector<SDL_Keycode> held;
};

TEST_F(Playthrough, FromTheTitleThroughTheSlotMenuToTheEndOfTheDemoAndBack) {
    Frame();
    Title* title = Top<Title>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->screen, Title::Logo);
    Frame({SDLK_x});
    EXPECT_EQ(title->screen, Title::Menu) << "any key ends the logo";
    ASSERT_EQ(title->selection, 0) << "start";
    Frame({SDLK_RETURN});
    Frame();
    auto* menu = Top<LuaGameState>();
    ASSERT_NE(menu, nullptr) << "the script's slot menu";
    Frame();  // its first frame on top: its begin
    Frame({SDLK_DOWN});
    Frame({SDLK_UP});
    Frame({SDLK_RETURN});
    EXPECT_TRUE(log.Has("[Lua]: main: the demo starts in slot 1"));
    auto* level = FramesUntilTop<GameLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelFile, "tolvanu:demo.xml");
    EXPECT_EQ(GameLevel::SaveSlot, 1);
    EXPECT_EQ(rig.game.StackSize(), 2u) << "the menu closed: the level lies over the title";

    // Past the intro, the player walks right into the script's marker.
    int frames = 0;
    while (!log.Mentions("demo: the player reached the marker") && frames < 60) {
        Frame(frames < 12 ? std::vector<SDL_Keycode>{} : std::vector<SDL_Keycode>{SDLK_RIGHT});
        ++frames;
    }
    EXPECT_TRUE(log.Mentions("demo: the player reached the marker at ")) << "after " << frames << " frames";
    while (Top<Title>() == nullptr && frames < 400) {
        Frame();
        ++frames;
    }
    ASSERT_NE(Top<Title>(), nullptr) << "the demo ended by itself";
    EXPECT_EQ(Top<Title>(), title);
    // The slot's saving line is left open: the next line ends it.
    EXPECT_TRUE(log.Mentions("[Lua]: demo: begins (123, 321, oiq)"));
    EXPECT_TRUE(log.Mentions("demo: finished after"));
    EXPECT_TRUE(log.Has("Saved progress on 1 and slot 1"));
    EXPECT_FALSE(log.Mentions("Lua error"));

    const std::string slot = testkit::ReadWholeFile(folder.File("saves/1.sv"));
    ASSERT_EQ(slot.size(), 84u);
    // "murel" and its 0, lives, 16 counters, difficulty, then the ten progress flags.
    const size_t progress = 6 + 2 + 16 * 4 + 2;
    EXPECT_EQ(slot[progress + 0], 0);
    EXPECT_EQ(slot[progress + 1], 1) << "the demo's save location is 1";
    EXPECT_TRUE(SaveState::GameProgress[1]);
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
    EXPECT_TRUE(log.Has("[Lua]: main: the demo starts in slot 2"));
    EXPECT_EQ(GenericPlayer::Lives, 3);
    ASSERT_NE(FramesUntilTop<GameLevel>(), nullptr);
    EXPECT_EQ(GameLevel::SaveSlot, 2);
}

}  // namespace
