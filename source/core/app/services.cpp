// The application's start-up and close: the one place where core starts and stops
// the services of every layer above it, in the order of the start flags.
#include <SDL_ttf.h>

#include <cstdlib>

#include "core/app.h"
#include "core/app/defaultbehavior.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/console.h"
#include "core/gamerand.h"
#include "core/screenmanager.h"
#include "graphics/assetmanager.h"
#include "graphics/text.h"
#include "graphics/threadpool.h"
#include "input/inputmanager.h"
#include "resources/resourcemanager.h"
#include "script/luainterface.h"
#include "script/quitstop.h"
#include "settings/configmanager.h"
#include "sound/audiodevice.h"

namespace {
// Every start-up line carries the tag of the step list it belongs to.
template <class... Args>
void InitLog(const char* message, const Args&... args) {
    LogTagged("init", message, args...);
}

void StartSdl() {
    // Video, events and timer first: a machine without a joystick still gets its window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        InitLog("SDL may nor work because [%s]", SDL_GetError());
    else
        InitLog("SDL is on!");
    // No SDL audio: sound goes through OpenAL, and SDL's audio devices cost tens of
    // milliseconds to open at start and as many to close at quit.
    const Uint32 optional[] = {SDL_INIT_JOYSTICK, SDL_INIT_HAPTIC, SDL_INIT_GAMECONTROLLER};
    for (Uint32 subsystem : optional)
        if (SDL_InitSubSystem(subsystem) != 0) InitLog("SDL may nor work because [%s]", SDL_GetError());
}

void StartTtf() {
    if (TTF_Init() == -1)
        InitLog("TTF not working");
    else
        InitLog("TTF is on!");
}

// False when the engine archive is missing, which the game cannot run without.
bool MountEngineArchives() {
    if (!ResourceManager::GetInstance()->Load("engine/enginedata.krat", "engine")) {
        InitLog("engine/enginedata.krat missing!!!");
        return false;
    }
    if (!ResourceManager::GetInstance()->Load("engine/ui.krat", "ui")) InitLog("engine/ui.krat missing!!!");
    return true;
}

void LogVersion(const char* format, const SDL_version& version) {
    LogPlain(format, int(version.major), int(version.minor), int(version.patch));
}

void LogSdlVersions() {
    SDL_version compiled;
    SDL_version linked;
    SDL_VERSION(&compiled);
    SDL_GetVersion(&linked);
    LogVersion("Compiled with SDL version %d.%d.%d", compiled);
    LogVersion("Linked with SDL version %d.%d.%d.", linked);
}

// An exit() while the game runs (a script's os.exit, a Lua panic) runs the static
// destructors, and the registries Close needs are among them. The objects of the
// exiting thread go first: this one closes the game while everything still lives.
struct CloseBeforeStatics {
    ~CloseBeforeStatics() {
        if (Game::instance != nullptr) Game::instance->CloseUnlessClosed();
    }
};

void LogTtfVersions() {
    SDL_version compiled;
    SDL_TTF_VERSION(&compiled);
    LogVersion("SDL_TTF compiled with %d.%d.%d", compiled);
    LogVersion("SDL_TTF Linked with %d.%d.%d.", *TTF_Linked_Version());
}
}  // namespace

void Game::FatalExit() {
    // Close is not run here; only what would outlive us badly is let go.
    closing = true;
    quit = true;
    ScreenManager::GetInstance()->TerminateScreen();
    Console::GetInstance(false)->CloseOutput();
    SDL_Quit();
    std::exit(1);
}

void Game::init(const char* title) {
    if (instance != nullptr) {
        OV_LOG("It seems you created a new Game instance. Well. Closing");
        Close();
        std::exit(1);
    }
    thread_local CloseBeforeStatics closeAtExit;
    app::IgnoreBrokenPipes();
    quit = closing = begun = initialised = false;
    audio = true;
    lastTicks = 0;
    currentTicks = 0;
    instance = this;

    GetBehavior()->Begin();
    if (StartFlag::On(StartFlag::Log)) {
        Console::GetInstance(true);
        OV_LOG("Starting...");
    }
    if (StartFlag::On(StartFlag::Sdl)) {
        StartSdl();
        quitstop::CatchSignals();
    }
    if (StartFlag::On(StartFlag::Watchdog)) quitstop::StartWatchdog();
    if (StartFlag::On(StartFlag::Ttf)) StartTtf();
    if (StartFlag::On(StartFlag::Audio)) ConfigManager::GetInstance()->SetAudio(audio);
    if (StartFlag::On(StartFlag::Screen)) StartScreen(title);
    if (StartFlag::On(StartFlag::Archives) && !MountEngineArchives()) FatalExit();
    if (StartFlag::On(StartFlag::Sdl)) LogSdlVersions();
    if (StartFlag::On(StartFlag::Ttf)) LogTtfVersions();
    if (StartFlag::On(StartFlag::Input)) {
        LogPlain("Opening input");
        InputManager::GetInstance()->init();
    }
    ConfigManager::GetInstance()->DisplayArgs();
    if (StartFlag::On(StartFlag::Audio)) AudioDevice::Open();
    orvik::SeedDraws();
    // The job runner lives until process exit, which destroys it after Close.
    if (StartFlag::On(StartFlag::Jobs)) ThreadPool::GetInstance(2);
    if (StartFlag::On(StartFlag::ScreenConsole)) {
        LogPlain("Opening console graphical");
        Console::GetInstance(false)->Begin();
    }
    if (StartFlag::On(StartFlag::Lua)) LuaInterface::Instance()->Startup();
    currentTicks = static_cast<float>(ticks());
    if (StartFlag::On(StartFlag::Log))
        OV_LOG("Orvik started in %f seconds", (currentTicks - static_cast<float>(lastTicks)) / 100.0f / 10.0f);
    lastTicks = 0;
    currentTicks = 0;
    initialised = true;
}

void Game::StartScreen(const char* title) {
    window = ScreenManager::GetInstance()->StartScreen(title);
    if (window == nullptr) {
        InitLog("Failed creating screen");
        FatalExit();
    }
    InitLog("Screen is on!");
    renderer = ScreenManager::GetInstance()->StartRenderer();
    if (renderer == nullptr) {
        InitLog("Failed creating render");
        FatalExit();
    }
    InitLog("Renderer is on!");
    // Until its first present a window shows whatever the system put there (often white):
    // an empty frame, dark, goes up before the archives and the scripts load.
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->PreRender();
    screen->Render();
    screen->RenderPresent();
}

void Game::CloseUnlessClosed() {
    if (closing) return;
    OV_LOG("The program is exiting before its close: closing now");
    Close();
}

void Game::Close() {
    closing = true;
    while (!stack.empty()) {
        GenericState* top = stack.back();
        if (top != nullptr) top->End();
        delete top;
        stack.pop_back();
    }
    // States still queued were never pushed; they are ours too.
    for (GenericState* waiting : pending) delete waiting;
    pending.clear();
    quit = true;
    if (initialised) GetBehavior()->OnClose();
    if (StartFlag::On(StartFlag::Archives)) {
        OV_LOG("Closing engine assets");
        ResourceManager::GetInstance()->Erase("engine");
    }
    if (StartFlag::On(StartFlag::Lua)) {
        OV_LOG("Closing lua");
        LuaInterface::Instance()->Close();
    }
    OV_LOG("Resourcefiles");
    ResourceManager::GetInstance()->ClearAll();
    // The global cache is kept for the whole run (a level's music is in it): its textures
    // and sound records go while the renderer and the audio context still exist.
    GlobalAssetManager::GetInstance()->erase();
    OV_LOG("Closing screen");
    if (StartFlag::On(StartFlag::Screen)) {
        // The on-screen lines hold textures of this renderer: free them first.
        Console::GetInstance(false)->EndScreen();
        ScreenManager::GetInstance()->TerminateScreen();
        window = nullptr;
        renderer = nullptr;
    }
    if (StartFlag::On(StartFlag::Audio) && audio) AudioDevice::Close();
    OV_LOG("Closing text");
    // The fonts go before the library, also when start-up never finished and the
    // behaviour's close, which closes them otherwise, was not called.
    if (StartFlag::On(StartFlag::Ttf) && TTF_WasInit()) {
        Text::Clear();
        TTF_Quit();
    }
    OV_LOG("Closing sdl");
    if (StartFlag::On(StartFlag::Input)) InputManager::GetInstance()->Close();
    OV_LOG("Quit game");
    Console::GetInstance(false)->CloseOutput();
    SDL_Quit();
    // The close has ended by itself: nothing is left for the watchdog to cut short.
    quitstop::StopWatchdog();
}
