// Start-up's fatal exits, the script hooks on queueing and popping states, and
// the F3 fullscreen key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "core/screenmanager.h"
#include "graphics/renderhelp.h"
#include "script/luainterface.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/headless.h"
#include "support/logcapture.h"

using testkit::EchoConsoleToStderr;
using testkit::GameRig;
using testkit::ScriptedState;

namespace {

constexpr int kSdlAndScreen = StartFlag::Sdl | StartFlag::Screen;

TEST(GameStartDeath, SecondInitLogsAndExitsOne) {
    EXPECT_EXIT(
        {
            GameRig rig(0);
            EchoConsoleToStderr();
            rig.Init();
            rig.game.init("again");
        },
        testing::ExitedWithCode(1), "\\[init\\] It seems you created a new Game instance\\. Well\\. Closing");
}

TEST(GameStartDeath, OnLoadFalseLogsAndExitsOne) {
    EXPECT_EXIT(
        {
            GameRig rig(0);
            EchoConsoleToStderr();
            rig.behavior.loadResult = false;
            rig.Start();
        },
        testing::ExitedWithCode(1), "\\[Game::Begin\\]<OnLoad> Returned false\\. May not continue!");
}

TEST(GameStartDeath, NoWindowLogsAndExitsOne) {
    EXPECT_EXIT(
        {
            testkit::SetEnvironment("SDL_VIDEODRIVER", "no-such-driver");
            GameRig rig(kSdlAndScreen);
            EchoConsoleToStderr();
            rig.Init();
        },
        testing::ExitedWithCode(1), "\\[init\\] Failed creating screen");
}

// On Windows a death test's child is a new run of the test program that runs the test
// again up to the statement: it takes the parent's folder from the environment rather
// than making one of its own, where the parent would never look.
std::string DeathTestFolder(std::optional<testkit::TempFolder>& own) {
    if (const char* shared = std::getenv("TOLVANU_DEATH_TEST_FOLDER")) return shared;
    own.emplace();
    testkit::SetEnvironment("TOLVANU_DEATH_TEST_FOLDER", own->Path().c_str());
    return own->Path();
}

TEST(GameStartDeath, MissingEngineArchiveLogsClosesTheFileAndExitsOne) {
    std::optional<testkit::TempFolder> own;
    const std::string folder = DeathTestFolder(own);
    testkit::ScopedCwd cwd(folder);
    EXPECT_EXIT(
        {
            GameRig rig(StartFlag::Log | StartFlag::Archives);
            // The first call makes the console: it must be the one with the log file.
            Console::GetInstance(true);
            EchoConsoleToStderr();
            rig.Init();
        },
        testing::ExitedWithCode(1), "\\[init\\] engine/enginedata\\.krat missing!!!");
    const std::string file = testkit::ReadWholeFile(folder + "/console.txt");
    // The registry may say why it could not open the file; the log ends at the missing line.
    const std::string first = "[Console:Not started] [init] Starting...\r\n";
    const std::string last = "[Console:Not started] [init] engine/enginedata.krat missing!!!\r\n";
    EXPECT_EQ(file.substr(0, first.size()), first);
    ASSERT_GE(file.size(), last.size());
    EXPECT_EQ(file.substr(file.size() - last.size()), last);
}

// Sound goes through OpenAL alone: SDL's own audio stays off, while every SDL
// subsystem the window and input need is on, and all are off after the close.
TEST(GameStart, SdlStartsWhatWindowAndInputNeedButNotItsAudio) {
    GameRig rig(StartFlag::Sdl);
    rig.Init();
    const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC |
                          SDL_INIT_GAMECONTROLLER;
    EXPECT_EQ(SDL_WasInit(wanted), wanted);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    rig.Close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// Script hooks: a real Lua state whose MakeState and ClearInstances report back here.
testkit::EventLog* g_hookLog = nullptr;

std::string HookArgument(lua_State* L, int index) {
    const auto address = static_cast<uintptr_t>(lua_tonumber(L, index));
    if (address == 0) return "0";
    return g_hookLog->NameOf(reinterpret_cast<const GenericState*>(address));
}

int Note(lua_State* L) {
    std::string entry = std::string("lua:") + lua_tostring(L, 1) + "(" + HookArgument(L, 2);
    if (lua_gettop(L) >= 3) entry += "," + HookArgument(L, 3);
    g_hookLog->Add(entry + ")");
    return 0;
}

void StartLua(GameRig& rig, const char* script) {
    g_hookLog = &rig.log;
    LuaManager::L = luaL_newstate();
    luaL_openlibs(LuaManager::L);
    lua_register(LuaManager::L, "note", Note);
    ASSERT_EQ(luaL_dostring(LuaManager::L, script), 0);
    // The script facade closes the state at Game::Close as if it had started it.
    LuaInterface::Instance()->luaState = LuaManager::L;
    Game::startFlags |= StartFlag::Lua;
}

TEST(GameScriptHooks, MakeStateAndClearInstancesReceiveTheStates) {
    GameRig rig(kSdlAndScreen);
    ConfigManager::MaxFps = 200;
    rig.Init();
    StartLua(rig,
             "function MakeState(new, current) note('MakeState', new, current) end "
             "function ClearInstances(state) note('ClearInstances', state) end");
    rig.behavior.onLoad = [&rig] {
        ScriptedState* a = rig.Make("A");
        a->onUpdate = [&rig](ScriptedState&, int n) {
            if (n != 1) return;
            ScriptedState* b = rig.Make("B");
            b->onUpdate = [](ScriptedState& self, int) { self.finished = true; };
            Game::AddState(b, -1);
        };
        Game::AddState(a, -1);
    };
    rig.game.Begin();
    rig.Loop(7);
    rig.Close();
    EXPECT_EQ(rig.log.Joined(),
              "lua:MakeState(A,0) #1 A.Begin #2 A.Update lua:MakeState(B,A) A.Render wait 5 "
              "#3 A.Pause(B) #4 B.Begin #5 B.Update #6 B.End lua:ClearInstances(B) A.Resume(B) B.~ "
              "#7 A.Update A.Render wait 5 Close A.End A.~ OnClose");
    EXPECT_EQ(LuaManager::L, nullptr) << "Close closes Lua";
}

TEST(GameScriptHooks, GlobalsThatAreNotFunctionsLeaveTheStackAlone) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    StartLua(rig, "MakeState = 5 ClearInstances = 'x'");
    lua_State* L = LuaManager::L;
    const int top = lua_gettop(L);
    ScriptedState* a = rig.Make("A");
    a->onUpdate = [](ScriptedState& self, int) { self.finished = true; };
    Game::AddState(a, -1);
    EXPECT_EQ(lua_gettop(L), top);
    rig.game.Begin();
    rig.Loop(3);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(rig.game.StackSize(), 0u);
}

TEST(GameScriptHooks, ScriptErrorIsLoggedAndTheLoopGoesOn) {
    GameRig rig(kSdlAndScreen);
    rig.Init();
    StartLua(rig,
             "function MakeState() error('make failed') end "
             "function ClearInstances() error('clear failed') end");
    lua_State* L = LuaManager::L;
    const int top = lua_gettop(L);
    testkit::LogCapture capture;
    ScriptedState* a = rig.Make("A");
    a->onUpdate = [](ScriptedState& self, int) { self.finished = true; };
    Game::AddState(a, -1);
    EXPECT_EQ(capture.CountMentions("make failed -> [MakeState]"), 1);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(rig.game.PendingCount(), 1u);
    rig.game.Begin();
    rig.Loop(5);
    EXPECT_EQ(capture.CountMentions("clear failed -> [ClearInstances]"), 1);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(rig.log.Joined(), "#1 A.Begin #2 A.Update #3 A.End A.~ stop");
}

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// The picture a test state draws: a red 8 x 8 square top left, a blue one bottom
// right, grey between; the window around it stays black.
void DrawMarkers() {
    RenderHelp::DrawSquareColorA(0, 0, 160, 144, 128, 128, 128, 255, false);
    RenderHelp::DrawSquareColorA(0, 0, 8, 8, 255, 0, 0, 255, false);
    RenderHelp::DrawSquareColorA(152, 136, 8, 8, 0, 0, 255, 255, false);
}

// Starts the rig with one state that draws the markers.
void StartWithMarkers(GameRig& rig) {
    rig.behavior.onLoad = [&rig] {
        ScriptedState* state = rig.Make("A");
        state->onRender = DrawMarkers;
        Game::AddState(state, -1);
    };
    rig.Start();
}

Uint32 WindowPixel(SDL_Renderer* renderer, int x, int y) {
    Uint32 pixel = 0;
    const SDL_Rect at{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
    return pixel;
}

// The scale and offset of same-scale resizing for a window of w x h.
std::pair<float, int> ExpectedMapping(int w, int h) {
    auto eighths = [](double ratio) { return static_cast<float>(std::round(8.0 * ratio) / 8.0); };
    float s = std::max(1.0f, std::min(eighths(w / 160.0), eighths(h / 144.0)));
    while (160 * s > static_cast<float>(w) || 144 * s > static_cast<float>(h)) s -= 0.125f;
    const int offset = w == 160 ? 0 : static_cast<int>(static_cast<float>(w / 2) - s * 80);
    return {s, offset};
}

// Reads the frame back: both markers at the corners of the scaled, centred picture,
// black just outside it, so nothing is cropped, zoomed or left uncovered.
void ExpectWholePicture(GameRig& rig, const char* step) {
    SCOPED_TRACE(step);
    int w = 0, h = 0;
    SDL_GetWindowSize(rig.game.window, &w, &h);
    const auto [s, offset] = ExpectedMapping(w, h);
    ScreenManager* screen = ScreenManager::GetInstance();
    EXPECT_FLOAT_EQ(screen->scale.x, s) << w << " x " << h;
    EXPECT_EQ(screen->renderOffset.x, offset) << w << " x " << h;
    EXPECT_EQ(screen->screenTexture != nullptr, screen->stretchWholeScales && std::floor(s) == s)
        << "the stretched path at whole scales only";
    const int right = offset + static_cast<int>(160 * s) - 1;
    const int bottom = static_cast<int>(144 * s) - 1;
    SDL_Renderer* r = rig.game.renderer;
    const Uint32 red = 0xFF0000FF, blue = 0x0000FFFF, grey = 0x808080FF, black = 0x000000FF;
    EXPECT_EQ(WindowPixel(r, offset, 0), red);
    EXPECT_EQ(WindowPixel(r, offset + static_cast<int>(8 * s) - 1, static_cast<int>(8 * s) - 1), red);
    EXPECT_EQ(WindowPixel(r, offset + static_cast<int>(8 * s), 0), grey);
    EXPECT_EQ(WindowPixel(r, right, bottom), blue);
    EXPECT_EQ(WindowPixel(r, right - static_cast<int>(8 * s), bottom), grey);
    if (right + 1 < w) {
        EXPECT_EQ(WindowPixel(r, right + 1, bottom), black);
    }
    if (offset > 0) {
        EXPECT_EQ(WindowPixel(r, offset - 1, 0), black);
    }
    if (bottom + 1 < h) {
        EXPECT_EQ(WindowPixel(r, offset, bottom + 1), black);
    }
}

TEST(GameFullscreenKey, F3AndResizesGiveBackTheWholePicture) {
    GameRig rig(kSdlAndScreen | StartFlag::Input);
    StartWithMarkers(rig);
    ConfigManager::GetInstance()->SetResizeMode(1);
    auto settle = [&rig] {
        for (int i = 0; i < 3; ++i) rig.Frame();
    };
    SDL_SetWindowSize(rig.game.window, 640, 576);
    settle();
    ExpectWholePicture(rig, "640 x 576");
    for (int press = 1; press <= 4; ++press) {
        PushKey(SDL_KEYDOWN, SDLK_F3);
        settle();
        PushKey(SDL_KEYUP, SDLK_F3);
        settle();
        const bool full = press % 2 == 1;
        EXPECT_EQ((SDL_GetWindowFlags(rig.game.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, full) << press;
        ExpectWholePicture(rig, full ? "fullscreen" : "back in the window");
        if (!full) {
            int w = 0, h = 0;
            SDL_GetWindowSize(rig.game.window, &w, &h);
            EXPECT_EQ(w, 640) << "F3 twice returns to the window as it was";
            EXPECT_EQ(h, 576);
        }
    }
    for (const auto& [w, h] : {std::pair{800, 720}, std::pair{700, 500}, std::pair{640, 576}}) {
        SDL_SetWindowSize(rig.game.window, w, h);
        settle();
        ExpectWholePicture(rig, (std::to_string(w) + " x " + std::to_string(h)).c_str());
    }
}

// Back from fullscreen the window is centred on its display at its windowed size, wherever
// it stood before.
TEST(GameFullscreenKey, LeavingFullscreenCentresTheWindow) {
    GameRig rig(kSdlAndScreen | StartFlag::Input);
    StartWithMarkers(rig);
    SDL_Window* window = rig.game.window;
    SDL_SetWindowSize(window, 640, 576);
    SDL_SetWindowPosition(window, 5, 7);
    for (int press = 0; press < 2; ++press) {
        PushKey(SDL_KEYDOWN, SDLK_F3);
        for (int i = 0; i < 3; ++i) rig.Frame();
        PushKey(SDL_KEYUP, SDLK_F3);
        for (int i = 0; i < 3; ++i) rig.Frame();
    }
    ASSERT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display), 0);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(x, display.x + (display.w - 640) / 2);
    EXPECT_EQ(y, display.y + (display.h - 576) / 2);
}

}  // namespace
