// The game's start-up on the real application object: the first state the command
// line queues, the bindings it leaves, and a level's script run while no state is
// current yet.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "core/screenmanager.h"
#include "game/gamebehavior.h"
#include "game/level/gamelevel.h"
#include "game/menus/title.h"
#include "game/save/gamesettings.h"
#include "graphics/assetmanager.h"
#include "resources/resourcemanager.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"
#include "sound/sound.h"
#include "support/archivewriter.h"
#include "support/childprocess.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/headlessgraphics.h"
#include "support/levelbuilder.h"
#include "support/logcapture.h"

namespace {

// The program's command line: its path first, as main hands it on.
void CommandLine(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "./tolvanu");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    ConfigManager::GetInstance()->RegisterArgs(static_cast<int>(argv.size()), argv.data());
}

// The real application object with the game's behaviour and the given services.
class GameStart {
public:
    explicit GameStart(int flags) : rig(flags) {
        folder.Enter();
        rig.game.SetBehavior(GameBehavior::GetInstance());
    }

    testkit::TempFolder folder;
    testkit::GameRig rig;
};

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* level;  // the file of the level queued; null: the title
    bool showTimer;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class StartupCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(StartupCommandLine, QueuesTheFirstState) {
    const CommandLineCase& c = GetParam();
    CommandLine(c.arguments);
    GameStart start(0);
    start.rig.Start();
    EXPECT_EQ(GameBehavior::ShowTimer, c.showTimer);
    EXPECT_EQ(start.rig.game.StackSize(), 1u);
    EXPECT_EQ(start.rig.game.PendingCount(), 0u);
    GenericState* first = Game::GetCurrentState();
    auto* level = dynamic_cast<GameLevel*>(first);
    if (c.level == nullptr) {
        EXPECT_EQ(level, nullptr);
        EXPECT_NE(dynamic_cast<Title*>(first), nullptr);
    } else {
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->restartFile, c.level);
        EXPECT_FALSE(level->restart);
        EXPECT_EQ(GameLevel::SaveSlot, -1);
    }
    start.rig.Close();
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartupCommandLine,
                         testing::Values(CommandLineCase{"None", {}, nullptr, false},
                                         CommandLineCase{"Timer", {"--sr"}, nullptr, true},
                                         CommandLineCase{"OtherCase", {"--SR", "--Level", "F"}, nullptr, false},
                                         CommandLineCase{"Level", {"--level", "F"}, "F", false},
                                         CommandLineCase{"LevelLast", {"--level"}, nullptr, false},
                                         CommandLineCase{"TimerThenLevel", {"--sr", "--level", "F"}, "F", true},
                                         CommandLineCase{"LevelThenTimer", {"--level", "F", "--sr"}, "F", false},
                                         CommandLineCase{"TimerAsTheLevel", {"--level", "--sr"}, "--sr", false}),
                         [](const testing::TestParamInfo<CommandLineCase>& info) {
                             return std::string(info.param.name);
                         });

struct Bind {
    OVKeyBinds action;
    int key;
    int button;
};

// Each action's methods: its key first, then its button of joystick 0.
void ExpectBinds(const std::vector<Bind>& binds) {
    std::map<OVKeyBinds, std::vector<InputMethod>>& bound = GameLevel::g_input.binds;
    for (const Bind& b : binds) {
        const std::vector<InputMethod>& methods = bound[b.action];
        ASSERT_EQ(methods.size(), 2u) << "action " << b.action;
        EXPECT_EQ(methods[0].identifier, KeyboardKey) << "action " << b.action;
        EXPECT_EQ(methods[0].code, b.key) << "action " << b.action;
        EXPECT_EQ(methods[1].identifier, JoystickButton) << "action " << b.action;
        EXPECT_EQ(methods[1].code, b.button) << "action " << b.action;
        EXPECT_EQ(methods[1].slot, 0) << "action " << b.action;
    }
    EXPECT_TRUE(bound[ActionSpare5].empty());
    EXPECT_TRUE(bound[ActionSpare7].empty());
}

TEST(Startup, WithoutASettingsFileBindsEachActionToItsDefaultKeyThenAButton) {
    CommandLine({});
    GameStart start(0);
    GameLevel::g_input.clear();
    start.rig.Start();
    ExpectBinds({
        {ActionUp, SDLK_UP, 0},        {ActionDown, SDLK_DOWN, 1}, {ActionLeft, SDLK_LEFT, 2},
        {ActionRight, SDLK_RIGHT, 3},  {ActionAttack, SDLK_x, 12}, {ActionJump, SDLK_z, 10},
        {ActionStart, SDLK_RETURN, 4},
    });
    start.rig.Close();
}

// What the controls menu stored takes the place of the default of its kind; a missing
// or damaged entry leaves its action's default, and the title's store holds what is used.
TEST(Startup, StoredBindingsReplaceTheDefaultsOfTheirKind) {
    CommandLine({});
    GameStart start(0);
    g_setting.SetField("inputi1", SDLK_w);             // a key
    g_setting.SetFieldS("input1", "keyboard");
    g_setting.SetField("inputi2", 7);                  // a button
    g_setting.SetFieldS("input2", "joystick0-button");
    g_setting.SetField("inputi3", -5);                 // no key has that code
    g_setting.SetFieldS("input3", "keyboard");
    g_setting.SetField("inputi4", SDLK_d);             // no such device
    g_setting.SetFieldS("input4", "mouse");
    g_setting.SetField("inputi5", SDLK_c);             // a code without its device: a key
    g_setting.SetFieldS("input6", "keyboard");         // a device without its code
    g_setting.SetField("inputi7", 4000);               // no pad has that button
    g_setting.SetFieldS("input7", "joystick0-button");
    ASSERT_TRUE(g_setting.Save());
    g_setting.integers.clear();
    g_setting.texts.clear();
    GameLevel::g_input.clear();
    testkit::LogCapture log;
    start.rig.Start();
    ExpectBinds({
        {ActionUp, SDLK_w, 0},         {ActionDown, SDLK_DOWN, 7}, {ActionLeft, SDLK_LEFT, 2},
        {ActionRight, SDLK_RIGHT, 3},  {ActionAttack, SDLK_c, 12}, {ActionJump, SDLK_z, 10},
        {ActionStart, SDLK_RETURN, 4},
    });
    EXPECT_EQ(log.CountMentions("cannot be used; its default stays"), 3);
    EXPECT_EQ(GameBehavior::StartupBindings.GetKeyBind(ActionUp, KeyboardKey), SDLK_w);
    EXPECT_EQ(g_setting.GetField("inputi1", 0), SDLK_w);
    EXPECT_EQ(g_setting.GetField("inputi5", 0), SDLK_c);
    start.rig.Close();
}

// A write killed midway leaves its temporary; the next start removes it, and a link
// there goes without its target.
TEST(Startup, RemovesTheTemporariesOfWritesCutShort) {
    CommandLine({});
    GameStart start(0);
    testkit::TempFolder outside;
    const std::string victim = outside.Write("victim", "outside");
    start.folder.Write("conf.dat.tmp", "half");
    start.folder.Write("saves/0.sv.tmp", "half");
    start.folder.Write("saves/12.sv.tmp", "half");
    start.folder.Write("saves/2.sv", "slot");
    start.folder.Write("saves/notes.tmp", "not ours");
    std::error_code error;
    std::filesystem::create_symlink(victim, "saves/3.sv.tmp", error);
    start.rig.Start();
    for (const char* left : {"conf.dat.tmp", "saves/0.sv.tmp", "saves/12.sv.tmp", "saves/3.sv.tmp"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(left))) << left;
    EXPECT_EQ(testkit::ReadWholeFile(victim), "outside");
    EXPECT_EQ(testkit::ReadWholeFile("saves/2.sv"), "slot");
    EXPECT_EQ(testkit::ReadWholeFile("saves/notes.tmp"), "not ours");
    start.rig.Close();
}

// "--level" builds the level inside start-up, while the stack is still empty: a script
// object made by "onLoad" has no state to live in and is refused.
TEST(Startup, ALevelScriptMakesNoObjectWhileNoStateIsCurrent) {
    testkit::LevelBuilder b;
    b.Instances({{"LuaObject", 1, 2}});
    b.Script("function onLoad() local made = LuaObject(3, 4) g_console.Print('onLoad made ' .. tostring(made)) end");
    const std::string file = b.Write();
    CommandLine({"--level", file});
    GameStart start(StartFlag::Sdl | StartFlag::Screen | StartFlag::Lua);
    testkit::LogCapture log;
    start.rig.Start();
    EXPECT_TRUE(log.Has("[Spawn] No state is current: LuaObject(3, 4) is not made"));
    EXPECT_TRUE(log.Has("[Lua]: onLoad made nil"));
    auto* level = dynamic_cast<GameLevel*>(Game::GetCurrentState());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelFile, file);
    EXPECT_TRUE(level->statePoolManager.ScanList(-1).empty());
    // The level runs its first frames as any other.
    EXPECT_EQ(start.rig.Loop(3), 3);
    EXPECT_EQ(Game::GetCurrentState(), level);
    start.rig.Close();
}

// The level's music stays in the global cache after the level, for its restart; the
// game's close frees it while the audio device is still open.
TEST(Startup, ClosingTheGameFreesTheMusicOfItsLevel) {
    testkit::LevelBuilder b;
    CommandLine({"--level", b.Write()});
    GameStart start(StartFlag::Sdl | StartFlag::Screen | StartFlag::Audio);
    start.rig.Start();
    auto* level = dynamic_cast<GameLevel*>(Game::GetCurrentState());
    ASSERT_NE(level, nullptr);
    const SoundHandle music = level->levelMusic->bufferData;
    const SoundHandle fight = level->bossMusic->bufferData;
    ASSERT_TRUE(music.loaded());
    ASSERT_TRUE(fight.loaded());
    start.rig.Close();
    EXPECT_FALSE(music.loaded());
    EXPECT_FALSE(fight.loaded());
    EXPECT_TRUE(GlobalAssetManager::GetInstance()->sounds.empty());
}

// The volumes the sound menu stored hold for a level named on the command line as they
// do for the title: music set to 0 stays silent there, from the level's first note.
TEST(Startup, StoredVolumesHoldForALevelNamedOnTheCommandLine) {
    testkit::LevelBuilder b;
    CommandLine({"--level", b.Write()});
    GameStart start(StartFlag::Sdl | StartFlag::Screen | StartFlag::Audio);
    GameSettings stored;
    stored.SetField("master0", 3840);
    stored.SetField("master1", 0);
    ASSERT_TRUE(stored.Save());
    ASSERT_TRUE(Sound::SetMasterVolume(128, -1));
    start.rig.Start();
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(0), 38);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1), 0);
    ASSERT_NE(dynamic_cast<GameLevel*>(Game::GetCurrentState()), nullptr);
    start.rig.Loop(3);
    EXPECT_FLOAT_EQ(Sound::GetMasterVolume(1), 0) << "still, once the level runs";
    start.rig.Close();
}

// The window is 640 x 576, centred on its display.
void ExpectCentredAtFinalSize(SDL_Window* window) {
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 576);
    EXPECT_EQ(x, display.x + (display.w - 640) / 2);
    EXPECT_EQ(y, display.y + (display.h - 576) / 2);
}

// The window is made at the logical size and grown to four times it: it is centred at
// that final size, so on a display that holds it, all of it is on the display.
TEST(Startup, TheWindowIsCentredAtItsFinalSize) {
    CommandLine({});
    GameStart start(StartFlag::Sdl | StartFlag::Screen);
    start.rig.Start();
    SDL_Window* window = start.rig.game.window;
    ASSERT_NE(window, nullptr);
    ExpectCentredAtFinalSize(window);
    start.rig.Close();
}

// Window events that change its size, counted from the moment the watch is added.
int WindowSizeEvents(void* count, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_RESIZED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        ++*static_cast<int*>(count);
    return 0;
}

// The window opens at its final size and place, and its first picture, presented before
// the archives and the scripts load, is dark: no moment shows a small window growing or
// an area the game has not drawn. The dummy video driver writes each presented frame to
// a picture in the working folder.
TEST(Startup, TheWindowOpensAtItsFinalSizeAndFirstShowsADarkFrame) {
    CommandLine({});
    SDL_setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
    GameStart start(StartFlag::Sdl | StartFlag::Screen);
    int sizeEvents = 0;
    SDL_AddEventWatch(WindowSizeEvents, &sizeEvents);
    start.rig.Init();
    SDL_Window* window = start.rig.game.window;
    ASSERT_NE(window, nullptr);
    ExpectCentredAtFinalSize(window);
    EXPECT_FLOAT_EQ(ScreenManager::GetInstance()->scale.x, 4) << "drawn four times as large from the start";
    EXPECT_FLOAT_EQ(ScreenManager::GetInstance()->scale.y, 4);

    // The frames presented while the engine started: the first one is whole and dark.
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(start.folder.Path()))
        if (entry.path().filename().string().rfind("SDL_window", 0) == 0) frames.push_back(entry.path().string());
    std::sort(frames.begin(), frames.end());
    ASSERT_FALSE(frames.empty()) << "a frame is presented before the game's start-up";
    SDL_Surface* saved = SDL_LoadBMP(frames.front().c_str());
    ASSERT_NE(saved, nullptr) << SDL_GetError();
    SDL_Surface* first = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(saved);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->w, 640);
    EXPECT_EQ(first->h, 576);
    int light = 0;
    for (int row = 0; row < first->h; ++row) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(first->pixels) + row * first->pitch);
        for (int column = 0; column < first->w; ++column) {
            const uint32_t p = pixels[column];
            // Darker than the art's darkest shade on every channel.
            if (((p >> 16) & 0xFF) > 27 || ((p >> 8) & 0xFF) > 45 || (p & 0xFF) > 27) ++light;
        }
    }
    EXPECT_EQ(light, 0) << "pixels lighter than the darkest shade in the first frame";
    SDL_FreeSurface(first);

    start.rig.game.Begin();
    SDL_PumpEvents();
    ExpectCentredAtFinalSize(window);
    EXPECT_EQ(sizeEvents, 0) << "the window never changes size on the way to the title";
    SDL_DelEventWatch(WindowSizeEvents, &sizeEvents);
    start.rig.Close();
}

// The three environment lines are plain lines, after the window is made; the icon comes
// from the game archive, and a game archive without it is only reported.
class StartupEnvironment : public testing::TestWithParam<bool> {};

TEST_P(StartupEnvironment, IsLoggedAndTheIconComesFromTheGameArchive) {
    const bool withIcon = GetParam();
    CommandLine({});
    GameStart start(StartFlag::Sdl | StartFlag::Screen | StartFlag::Input);
    testkit::ArchiveWriter game;
    game.Add(withIcon ? "icone16.png" : "other.png", testkit::EncodePng(2, 2, {0xFF092D1Bu, 0, 0, 0}));
    ASSERT_TRUE(game.Save(start.folder.File("data.krat")));
    testkit::LogCapture log;
    start.rig.Start();
    EXPECT_EQ(log.Mentions("tolvanu:icone16.png"), !withIcon);
    const GenericPoint<int> display = ScreenManager::GetInstance()->displaySize;
    const std::string displayLine =
        "Started with display " + std::to_string(display.x) + " x " + std::to_string(display.y);
    std::string missing;
    EXPECT_TRUE(testkit::InOrder(log.Lines(), {"[init] Screen is on!", displayLine, "Started with screen 160 x 144",
                                               "There is 0 joysticks"},
                                 &missing))
        << missing;
    start.rig.Close();
}

INSTANTIATE_TEST_SUITE_P(Icon, StartupEnvironment, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithIcon" : "WithoutIcon");
                         });

// Without a script state nothing is bound, and the game still starts at its title.
TEST(Startup, WithoutAScriptStateTheApiIsNotRegisteredAndALineSaysSo) {
    CommandLine({});
    GameStart start(0);
    testkit::LogCapture log;
    start.rig.Start();
    EXPECT_TRUE(log.Mentions("No script state: the game's script API is not registered"));
    EXPECT_NE(dynamic_cast<Title*>(Game::GetCurrentState()), nullptr);
    start.rig.Close();
}

// The main script runs before the game's API exists; whatever it does, the title runs
// and the game's tables are there for the functions the engine calls later.
struct MainScriptCase {
    const char* name;
    const char* main;  // null: no "lua/main.lua"
};

void PrintTo(const MainScriptCase& c, std::ostream* os) { *os << c.name; }

class StartupMainScript : public testing::TestWithParam<MainScriptCase> {};

TEST_P(StartupMainScript, LeavesTheTitleRunningWithTheGameApi) {
    const MainScriptCase& c = GetParam();
    CommandLine({});
    GameStart start(StartFlag::Sdl | StartFlag::Screen | StartFlag::Input | StartFlag::Lua);
    if (c.main != nullptr) start.folder.Write("lua/main.lua", c.main);
    start.rig.Start();
    EXPECT_EQ(start.rig.Loop(5), 5);
    EXPECT_NE(dynamic_cast<Title*>(Game::GetCurrentState()), nullptr);
    lua_State* L = LuaManager::L;
    ASSERT_NE(L, nullptr);
    for (const char* table : {"g_level", "g_maker", "g_controls", "g_player"}) {
        lua_getglobal(L, table);
        EXPECT_TRUE(lua_istable(L, -1)) << table;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "seenLevelTable");
    if (lua_isstring(L, -1)) {
        EXPECT_STREQ(lua_tostring(L, -1), "nil") << "main.lua sees the engine's API only";
    }
    lua_pop(L, 1);
    start.rig.Close();
}

INSTANTIATE_TEST_SUITE_P(Scripts, StartupMainScript,
                         testing::Values(MainScriptCase{"Missing", nullptr},
                                         MainScriptCase{"SyntaxError", "g_console.Print(\n"},
                                         MainScriptCase{"RuntimeError", "g_level.Reset()\n"},
                                         MainScriptCase{"Fine", "seenLevelTable = type(g_level)\n"}),
                         [](const testing::TestParamInfo<MainScriptCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Startup, ClosingErasesTheGameArchiveButKeepsThePalettes) {
    CommandLine({});
    GameStart start(0);
    ASSERT_TRUE(testkit::ArchiveWriter().Add("a.txt", "a").Save(start.folder.File("data.krat")));
    ASSERT_TRUE(testkit::ArchiveWriter().Add("1.txt", "27,45,9").Save(start.folder.File("pallet.krat")));
    start.rig.Start();
    ResourceManager* archives = ResourceManager::GetInstance();
    ASSERT_TRUE(archives->IsLoaded("tolvanu"));
    ASSERT_TRUE(archives->IsLoaded("pallet"));
    GameBehavior::GetInstance()->OnClose();
    EXPECT_FALSE(archives->IsLoaded("tolvanu"));
    EXPECT_TRUE(archives->IsLoaded("pallet"));
    start.rig.Close();
}

}  // namespace
