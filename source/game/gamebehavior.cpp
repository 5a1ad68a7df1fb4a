#include "game/gamebehavior.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/console.h"
#include "core/screenmanager.h"
#include "game/api/registration.h"
#include "game/level/gamelevel.h"
#include "game/menus/title.h"
#include "game/save/gamesettings.h"
#include "game/save/score.h"
#include "graphics/screenconsole.h"
#include "input/inputmanager.h"
#include "resources/resourcemanager.h"
#include "resources/safefile.h"
#include "settings/configmanager.h"

namespace {
// The window shows the logical screen four times as large.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 576;
}  // namespace

GameBehavior* GameBehavior::GetInstance() {
    static GameBehavior instance;
    DefaultBehavior::GetInstance();
    return &instance;
}

void GameBehavior::Begin() {
    ScreenConsole::Install();
    // The window opens at the size start-up gives it, four times the logical screen.
    ScreenManager::GetInstance()->firstWindowSize = GenericPoint<int>(kWindowWidth, kWindowHeight);
}

bool GameBehavior::ShowTimer = false;
OVInput GameBehavior::StartupBindings;

namespace {

static_assert(GameBehavior::DefaultKeys[0] == SDLK_UP && GameBehavior::DefaultKeys[3] == SDLK_RIGHT &&
              GameBehavior::DefaultKeys[6] == SDLK_RETURN);
// Buttons of joystick 0 for the same actions.
constexpr int kJoystickButtons[7] = {0, 1, 2, 3, 12, 10, 4};
// SDL numbers a joystick's buttons from 0; no pad has this many.
constexpr int kMaxStoredButton = 256;

// The stored bindings are read before "conf.dat" is: each takes its default, which
// the settings then keep.
void BindKeyboard() {
    for (int i = 0; i < 7; ++i) {
        const std::string number = std::to_string(i + 1);
        const int code = g_setting.GetField("inputi" + number, GameBehavior::DefaultKeys[i]);
        const std::string device = g_setting.GetFieldS("input" + number, "keyboard");
        GameLevel::g_input.RegisterInput(SettingsBindingOrder[i], InputMethod(device, code));
    }
}

void BindJoystick() {
    for (int i = 0; i < 7; ++i)
        GameLevel::g_input.RegisterInput(SettingsBindingOrder[i], InputMethod("joystick0-button", kJoystickButtons[i]));
}

// A stored binding the game can read: a key with a name, or a button of joystick 0.
bool IsUsable(const InputMethod& method) {
    if (method.identifier == KeyboardKey) return method.code > 0 && SDL_GetKeyName(method.code)[0] != '\0';
    return method.identifier == JoystickButton && method.code >= 0 && method.code < kMaxStoredButton;
}

// What the controls menu stored in "conf.dat" takes the place of the default of its
// kind, in the same position; an action whose entry is missing or damaged keeps its
// default. The settings store holds the values in use, as it held the defaults.
void ApplyStoredBindings(GameSettings& stored) {
    for (int i = 0; i < 7; ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string codeKey = "inputi" + number;
        const std::string deviceKey = "input" + number;
        if (stored.integers.count(codeKey) == 0) continue;
        const int code = stored.integers[codeKey];
        const std::string device = stored.texts.count(deviceKey) ? stored.texts[deviceKey] : "keyboard";
        const InputMethod method(device, code);
        if (!IsUsable(method)) {
            OV_LOG("The stored binding %d (%s %d) cannot be used; its default stays", i + 1, device, code);
            continue;
        }
        std::vector<InputMethod>& methods = GameLevel::g_input.binds[SettingsBindingOrder[i]];
        auto same = std::find_if(methods.begin(), methods.end(),
                                 [&](const InputMethod& m) { return m.identifier == method.identifier; });
        if (same != methods.end())
            *same = method;
        else
            methods.push_back(method);
        g_setting.SetField(codeKey, code);
        g_setting.SetFieldS(deviceKey, device);
    }
}

// "--level FILE" opens that level instead of the title; "--sr" shows the run timer.
bool QueueLevelFromCommandLine() {
    const std::vector<std::string> arguments = ConfigManager::GetInstance()->GetArgs();
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--level") {
            if (i + 1 >= arguments.size()) return false;
            Game::AddState(new GameLevel(arguments[i + 1], false, -1), -1);
            return true;
        }
        if (arguments[i] == "--sr") GameBehavior::ShowTimer = true;
    }
    return false;
}

// Until the first state draws (its Begin loads first) the window keeps start-up's empty
// frame; it takes the clear colour of the first state's palette now. A size given to the
// window late (a window manager's) reaches the renderer before the frame fills it.
void PresentClearWindow() {
    SDL_Window* window = app::Window();
    SDL_Renderer* renderer = app::Renderer();
    if (window == nullptr || renderer == nullptr) return;
    // A new size reaches the renderer with the window's size event: a short wait at most.
    for (int tries = 0; tries < 40; ++tries) {
        int w = 0, h = 0, rw = 0, rh = 0;
        SDL_PumpEvents();
        SDL_GetWindowSize(window, &w, &h);
        if (SDL_GetRendererOutputSize(renderer, &rw, &rh) != 0 || (rw == w && rh == h)) break;
        SDL_Delay(5);
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
    // An OpenGL back buffer takes the window's new size only at a swap: the second fills it.
    for (int i = 0; i < 2; ++i) {
        SDL_SetRenderDrawColor(renderer, GameLevel::lateralR, GameLevel::lateralG, GameLevel::lateralB, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_SetRenderTarget(renderer, target);
}

// Each formatted as one plain line, without a method prefix.
void LogEnvironment() {
    const GenericPoint<int> display = ScreenManager::GetInstance()->displaySize;
    const GenericPoint<int> screen = ConfigManager::GetInstance()->GetScreenSize();
    LogPlain("Started with display %d x %d", display.x, display.y);
    LogPlain("Started with screen %d x %d", screen.x, screen.y);
    LogPlain("There is %d joysticks", InputManager::GetInstance()->joystickCount);
}

}  // namespace

void GameBehavior::PrepareStart() {
    // The collection entry of the scripts' event blocks, kept for the whole process.
    static AdapterOwner::Adapter GarbageCollectorFunction = &GameApi::CollectQuickTimeEventBlock;
    Achievements::GetInstance();
    ConfigManager::MaxFps = 200;
    ConfigManager::MinFps = 40;
    // A write killed midway leaves its temporary behind; none is under way yet.
    RemoveLeftoverTemporary("conf.dat");
    RemoveLeftoverTemporaries("saves", ".sv");
    ResourceManager* archives = ResourceManager::GetInstance();
    archives->Load("data.krat", "tolvanu");
    archives->Load("pallet.krat", "pallet");
    ConfigManager::GetInstance()->SetWindowIcon("tolvanu:icone16.png");
    ScreenManager::GetInstance()->Resize(kWindowWidth, kWindowHeight);
    ScreenManager::GetInstance()->CentreWindow();
    LogEnvironment();
    // Without a script state there is nothing to register into.
    lua_State* L = LuaManager::L;
    if (L == nullptr) OV_LOG("No script state: the game's script API is not registered");
    GameApi::Register(L, &GarbageCollectorFunction);
    BindKeyboard();
    GameApi::RegisterCameraExtras(L);
    BindJoystick();
    GameSettings stored;
    if (stored.Load()) {
        ApplyStoredBindings(stored);
    } else {
        stored.integers.clear();
        stored.texts.clear();
    }
    StartupBindings = GameLevel::g_input;
    // A level named on the command line plays at the stored volumes too, as the title
    // would (the title applies them again from its own store).
    Title::ApplyStoredVolumes(stored);
}

bool GameBehavior::OnLoad() {
    PrepareStart();
    if (QueueLevelFromCommandLine()) {
        // The level has loaded its palette.
        PresentClearWindow();
        return DefaultBehavior::GetInstance()->OnLoad();
    }
    Game::AddState(new Title(), -1);
    Title::StoredPalette();
    PresentClearWindow();
    return DefaultBehavior::GetInstance()->OnLoad();
}

void GameBehavior::OnClose() {
    ResourceManager::GetInstance()->Erase("tolvanu");
    DefaultBehavior::GetInstance()->OnClose();
}

bool GameBehavior::OnResize(int w, int h) { return DefaultBehavior::GetInstance()->OnResize(w, h); }
void GameBehavior::OnFocus(bool gained) { DefaultBehavior::GetInstance()->OnFocus(gained); }
void GameBehavior::OnRestored() { DefaultBehavior::GetInstance()->OnRestored(); }
void GameBehavior::OnMinimized() { DefaultBehavior::GetInstance()->OnMinimized(); }

void GameBehavior::OnUpdate(float dt) {
    countdown -= dt;
    if (countdown <= 0) countdown = 10;
}
