/*
 * Runs the game as a stack of states with the top one live. init starts the services that
 * startFlags names, Begin pushes the first queued state, and each Run then takes one step: it ends
 * a finished state, begins a new one, updates and draws the top one, or pushes a queued one.
 * AddState only queues, so a state added during an Update goes on the stack in a later Run. Game
 * owns its states: Run deletes finished ones and Close the rest.
 */
#include "core/gamebase.h"

#include <AL/al.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <ctime>

#include "core/console.h"
#include "core/defaultbehavior.h"
#include "core/genericstate.h"
#include "core/screenmanager.h"
#include "input/inputmanager.h"
#include "resources/resourcemanager.h"
#include "script/luainterface.h"
#include "script/luamanager.h"
#include "settings/configmanager.h"
#include "sound/soundloader.h"
#include "sound/soundpool.h"

Game g_game;
Game* Game::instance = nullptr;
int Game::startFlags = 0xFFFF;

namespace {
bool Flag(int bit) { return (Game::startFlags & bit) != 0; }
constexpr int kF3 = 0x4000003C;

// Calls a script global with integer arguments when it is a function; otherwise
// leaves the Lua stack as it was.
void CallScriptGlobal(const char* name, std::initializer_list<lua_Integer> arguments) {
    lua_State* L = LuaManager::L;
    if (L == nullptr) return;
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        // lua_getglobal pushes a value even for a missing global (nil), so it must come off again.
        lua_pop(L, 1);
        return;
    }
    for (lua_Integer value : arguments) lua_pushinteger(L, value);
    LuaManager::lastCalled = name;
    LuaManager::Pcall(static_cast<int>(arguments.size()), 0, 0);
}

// Scripts get a state as the number of its address: the same state gives the same number in
// MakeState and ClearInstances.
lua_Integer Address(const void* p) {
    return static_cast<lua_Integer>(reinterpret_cast<uintptr_t>(p));
}
}  // namespace

Game::Game() = default;

Game::~Game() {
    // Only the object that was started tears down; the services it used are
    // function statics, which by now may be gone if nobody closed us in time.
    if (!closing && instance == this) Close();
    // Only pointers are dropped here: after Close both are already empty, and after FatalExit the
    // states are left to the end of the process.
    pending.clear();
    stack.clear();
}

Game* Game::GetInstance(const char*) { return &g_game; }

void Game::SetBehavior(DefaultBehavior* newBehavior) { behavior = newBehavior; }

DefaultBehavior* Game::GetBehavior() const {
    return behavior != nullptr ? behavior : DefaultBehavior::GetInstance();
}

GenericState* Game::GetCurrentState() {
    if (instance == nullptr || instance->stack.empty()) return nullptr;
    return instance->stack.back();
}

void Game::FatalExit() {
    // Close is not run here; only what would outlive us badly is let go.
    closing = true;
    quit = true;
    ScreenManager::GetInstance()->TerminateScreen();
    Console::GetInstance(false)->CloseOutput();
    SDL_Quit();
    // This destroys static objects, g_game among them; closing, set above, keeps its destructor
    // from running Close.
    std::exit(1);
}

void Game::init(const char* title) {
    if (instance != nullptr) {
        OV_LOG("It seems you created a new Game instance. Well. Closing");
        Close();
        std::exit(1);
    }
    quit = closing = begun = initialised = false;
    audio = true;
    lastTicks = 0;
    currentTicks = 0;
    // AddState ignores states while this is null; set here, it lets the behavior's Begin queue
    // some already.
    instance = this;

    GetBehavior()->Begin();

    if (Flag(StartFlag::Log)) {
        // The console looks at its argument only when first built, so this comes before the log
        // line below, which passes false.
        Console::GetInstance(true);
        OV_LOG("Starting...");
    }
    if (Flag(StartFlag::Sdl)) {
        // Video, events and timer first: a machine without sound still gets its window.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            OV_LOG("SDL may nor work because [%s]", SDL_GetError());
        } else {
            OV_LOG("SDL is on!");
        }
        const Uint32 optional[] = {SDL_INIT_AUDIO, SDL_INIT_JOYSTICK, SDL_INIT_HAPTIC,
                                   SDL_INIT_GAMECONTROLLER};
        // Each is tried alone, so that a missing one costs only itself and a line in the log.
        for (Uint32 subsystem : optional)
            if (SDL_InitSubSystem(subsystem) != 0)
                OV_LOG("SDL may nor work because [%s]", SDL_GetError());
    }
    if (Flag(StartFlag::Ttf)) {
        if (TTF_Init() == -1)
            OV_LOG("TTF not working");
        else
            OV_LOG("TTF is on!");
    }
    if (Flag(StartFlag::Audio)) ConfigManager::GetInstance()->SetAudio(audio);
    if (Flag(StartFlag::Screen)) {
        window = ScreenManager::GetInstance()->StartScreen(title);
        if (window == nullptr) {
            OV_LOG("Failed creating screen");
            FatalExit();
        }
        OV_LOG("Screen is on!");
        renderer = ScreenManager::GetInstance()->StartRenderer();
        if (renderer == nullptr) {
            OV_LOG("Failed creating render");
            FatalExit();
        }
        OV_LOG("Renderer is on!");
    }
    if (Flag(StartFlag::Archives)) {
        if (!ResourceManager::GetInstance()->Load("engine/enginedata.krat", "engine")) {
            OV_LOG("engine/enginedata.krat missing!!!");
            FatalExit();
        }
        if (!ResourceManager::GetInstance()->Load("engine/ui.krat", "ui"))
            OV_LOG("engine/ui.krat missing!!!");
    }
    if (Flag(StartFlag::Sdl)) {
        SDL_version compiled;
        SDL_version linked;
        // SDL_VERSION gives the version of the headers at build time, SDL_GetVersion that of the
        // library in use now; the two can differ.
        SDL_VERSION(&compiled);
        SDL_GetVersion(&linked);
        LogPlain("Compiled with SDL version %d.%d.%d", int(compiled.major), int(compiled.minor),
                 int(compiled.patch));
        LogPlain("Linked with SDL version %d.%d.%d.", int(linked.major), int(linked.minor),
                 int(linked.patch));
    }
    if (Flag(StartFlag::Ttf)) {
        SDL_version compiled;
        SDL_TTF_VERSION(&compiled);
        const SDL_version* linked = TTF_Linked_Version();
        LogPlain("SDL_TTF compiled with %d.%d.%d", int(compiled.major), int(compiled.minor),
                 int(compiled.patch));
        LogPlain("SDL_TTF Linked with %d.%d.%d.", int(linked->major), int(linked->minor),
                 int(linked->patch));
    }
    if (Flag(StartFlag::Input)) {
        LogPlain("Opening input");
        InputManager::GetInstance()->init();
    }
    ConfigManager::GetInstance()->DisplayArgs();
    if (Flag(StartFlag::Audio)) {
        LogPlain("Opening audio");
        audioDevice = alcOpenDevice(nullptr);
        if (audioDevice == nullptr) {
            LogPlain("Cannot start audio");
            // Without a device there is no context: sounds must not reach OpenAL.
            ConfigManager::GetInstance()->SetAudio(false);
        } else {
            SoundLoader::ShowError("on make");
            audioContext = alcCreateContext(audioDevice, nullptr);
            if (audioContext == nullptr || !alcMakeContextCurrent(audioContext)) {
                SoundLoader::ShowError("on device");
                LogPlain("Some error on audio!");
                ConfigManager::GetInstance()->SetAudio(false);
            } else {
                SoundLoader::ShowError("on make");
                alListener3f(AL_POSITION, 0, 0, 1.0f);
                SoundLoader::ShowError("on pos");
                alListener3f(AL_VELOCITY, 0, 0, 0);
                SoundLoader::ShowError("on vel");
                // The first three numbers are the direction the listener faces (+z), the last
                // three its up direction (+y).
                const ALfloat orientation[] = {0, 0, 1, 0, 1, 0};
                alListenerfv(AL_ORIENTATION, orientation);
                SoundLoader::ShowError("on ori");
            }
        }
        SoundPool::GetInstance(true);
    }
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    if (Flag(StartFlag::ScreenConsole)) {
        LogPlain("Opening console graphical");
        Console::GetInstance(false)->Begin();
    }
    if (Flag(StartFlag::Lua)) LuaInterface::Instance()->Startup();
    currentTicks = static_cast<float>(ticks());
    // lastTicks is still 0 here, so this is the clock's own reading divided by 1000: 2500 ticks
    // print as 2.500000.
    if (Flag(StartFlag::Log))
        OV_LOG("Orvik started in %f seconds", (currentTicks - static_cast<float>(lastTicks)) / 100.0f / 10.0f);
    lastTicks = 0;
    currentTicks = 0;
    initialised = true;
}

void Game::Begin() {
    if (!GetBehavior()->OnLoad()) {
        LogPlain("[Game::Begin]<OnLoad> Returned false. May not continue!");
        Close();
        std::exit(1);
    }
    // Only the first state is pushed here. Further queued ones go on top in later Runs, one a
    // call, so a state covered before its first frame is paused and resumed before its own Begin
    // runs.
    if (!pending.empty()) {
        GenericState* first = pending.front();
        pending.pop_front();
        stack.push_back(first);
        if (first != nullptr) first->topFrames = 0;
    }
    begun = true;
}

bool Game::QuitCondition() {
    SDL_PumpEvents();
    // Peeking without a buffer counts waiting quit events and leaves them queued, so the answer
    // stays true until something takes them. The pump above is needed, as SDL_PeepEvents does not
    // gather new events itself.
    const bool quitWaiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    GenericState* current = GetCurrentState();
    return quitWaiting || stack.empty() || current == nullptr || current->quitRequested;
}

bool Game::CanStop() {
    if (quit) return true;
    // A queued state holds the end off: an empty stack with one pending is a change of state, not
    // the end.
    if (QuitCondition() && pending.empty()) {
        quit = true;
        return true;
    }
    return false;
}

void Game::Run() {
    lastTicks = static_cast<int>(currentTicks);
    currentTicks = static_cast<float>(ticks());
    if (quit) return;
    if (QuitCondition() && pending.empty()) {
        quit = true;
        return;
    }
    if (Flag(StartFlag::Input) && InputManager::GetInstance()->KeyPress(kF3)) {
        ScreenManager* screen = ScreenManager::GetInstance();
        if (fullscreen) {
            screen->ClearScreenTexture();
            if (window != nullptr) SDL_SetWindowFullscreen(window, 0);
        } else {
            screen->MakeDefaultScreenAsTexture();
            if (window != nullptr) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        fullscreen = !fullscreen;
    }
    if (!stack.empty()) {
        GenericState* current = stack.back();
        if (current->finished) {
            current->End();
            // Scripts hear of it while the object still exists, and Resume below can still read
            // it. Hence the delete comes last; after it another object could get the same address.
            if (Flag(StartFlag::Lua)) CallScriptGlobal("ClearInstances", {Address(current)});
            stack.pop_back();
            if (!stack.empty()) stack.back()->Resume(current);
            delete current;
            return;
        }
        if (pending.empty()) {
            // topFrames is 0 until the state's first frame on top, which runs Begin alone. A begun
            // state that comes back on top keeps its count and is not begun again.
            if (current->topFrames++ == 0) {
                current->Begin();
                return;
            }
            Update();
            if (current->finished) return;
            if (Flag(StartFlag::Screen)) {
                current->Render();
                ScreenManager::GetInstance()->Render();
                if (Flag(StartFlag::Input)) InputManager::GetInstance()->Render();
                ScreenManager::GetInstance()->RenderPresent();
            }
            // What is left of the frame's share of time, counted from the start of this Run. At a
            // MaxFps of 60 the share is 16.67 ms; with 5 spent, 11.67 is left and the cast makes
            // it 11.
            const double wait = 1000.0 / ConfigManager::MaxFps -
                                (static_cast<double>(ticks()) - static_cast<double>(currentTicks));
            if (wait > 0) delay(static_cast<Uint32>(wait));
            return;
        }
    }
    if (pending.empty()) return;
    GenericState* incoming = pending.front();
    if (!stack.empty()) stack.back()->Pause(incoming);
    pending.pop_front();
    stack.push_back(incoming);
    incoming->topFrames = 0;
}

void Game::Update() {
    // 100 ticks make 1.0, so 16 ticks give 0.16. A long stall, say 500 ticks, would give 5.0 and
    // is cut to 1.2, the step for 120 ticks.
    float dt = (currentTicks - static_cast<float>(lastTicks)) / 100.0f;
    if (dt > 1.2f) dt = 1.2f;
    if (Flag(StartFlag::Input)) InputManager::GetInstance()->Update(dt);
    if (frameHook) frameHook(dt);
    if (Flag(StartFlag::Screen)) ScreenManager::GetInstance()->PreRender();
    if (quit || (QuitCondition() && pending.empty())) {
        quit = true;
        return;
    }
    if (Flag(StartFlag::Lua)) LuaInterface::Instance()->Update(dt);
    GenericState* current = GetCurrentState();
    // Despite its name MinimumDT is an upper limit: the state gets the smaller of the two, while
    // scripts and the screen get the full dt.
    if (current != nullptr) current->Update(dt < ConfigManager::MinimumDT ? dt : ConfigManager::MinimumDT);
    if (Flag(StartFlag::Screen)) ScreenManager::GetInstance()->Update(dt);
}

void Game::Render() {
    if (!Flag(StartFlag::Screen)) return;
    GenericState* current = GetCurrentState();
    if (current != nullptr) current->Render();
    ScreenManager::GetInstance()->Render();
    InputManager::GetInstance()->Render();
    ScreenManager::GetInstance()->RenderPresent();
}

void Game::AddState(GenericState* state, int id) {
    static int counter = 0;
    if (instance == nullptr || state == nullptr) return;
    // A state numbered here moves the counter by two, others by one: if the first two states both
    // come with -1, they get 0 and 2.
    if (id == -1) {
        state->stateId = counter;
        ++counter;
    }
    instance->pending.push_back(state);
    if (Flag(StartFlag::Lua)) {
        // MakeState runs when the state is queued, not when it is pushed; its second number is the
        // state now on top, or 0.
        GenericState* current = GetCurrentState();
        CallScriptGlobal("MakeState", {Address(state), current != nullptr ? Address(current) : 0});
    }
    ++counter;
}

void Game::Close() {
    closing = true;
    // States go from the top down, with End before the delete. Lua is closed only further down, so
    // both can still reach it.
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
    // initialised is set at the end of init, so a Close before that skips OnClose.
    if (initialised) GetBehavior()->OnClose();
    if (Flag(StartFlag::Archives)) {
        OV_LOG("Closing engine assets");
        ResourceManager::GetInstance()->Erase("engine");
    }
    if (Flag(StartFlag::Lua)) {
        OV_LOG("Closing lua");
        LuaInterface::Instance()->Close();
    }
    OV_LOG("Resourcefiles");
    ResourceManager::GetInstance()->ClearAll();
    OV_LOG("Closing screen");
    if (Flag(StartFlag::Screen)) {
        // The on-screen lines hold textures of this renderer: free them first.
        Console::GetInstance(false)->EndScreen();
        ScreenManager::GetInstance()->TerminateScreen();
        window = nullptr;
        renderer = nullptr;
    }
    if (Flag(StartFlag::Audio) && audio) {
        OV_LOG("Closing audio");
        SoundPool::GetInstance(true)->Close();
        OV_LOG("Closing OpenAl");
        // OpenAL needs this order: a context must not be current when it is destroyed, and a
        // device with contexts left does not close. init leaves audio true when opening failed, so
        // either pointer can be null.
        alcMakeContextCurrent(nullptr);
        if (audioContext != nullptr) alcDestroyContext(audioContext);
        if (audioDevice != nullptr) alcCloseDevice(audioDevice);
        audioContext = nullptr;
        audioDevice = nullptr;
    }
    OV_LOG("Closing text");
    if (Flag(StartFlag::Ttf) && TTF_WasInit()) TTF_Quit();
    OV_LOG("Closing sdl");
    if (Flag(StartFlag::Input)) InputManager::GetInstance()->Close();
    OV_LOG("Quit game");
    Console::GetInstance(false)->CloseOutput();
    SDL_Quit();
}
