#pragma once

#include <SDL.h>

#include <deque>
#include <functional>

class DefaultBehavior;
class GenericState;

// The application object: starts the services chosen by the start flags, runs the
// frame loop over a stack of states and tears everything down in a fixed order.
// Frame time is in units of 100 ms; 1.0 is a tenth of a second.
class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    static Game* GetInstance(const char*);

    void init(const char* title);
    void Begin();
    void Run();
    void Update();
    void Render();
    bool CanStop();
    void Close();
    // Close, when neither it nor a fatal exit has run yet.
    void CloseUnlessClosed();

    // Null while the stack is empty: while "lua/main.lua" runs and while the first
    // state is being built. Callers must cope.
    static GenericState* GetCurrentState();
    // Queues a state made with new; the game owns it from here on. Pass -1 for the id.
    static void AddState(GenericState* state, int id);

    // The behaviour the events go to; the engine's default until the game sets its own.
    void SetBehavior(DefaultBehavior* behavior);
    DefaultBehavior* GetBehavior() const;

    bool HasBegun() const { return begun; }
    bool IsQuitting() const { return quit; }
    void RequestQuit() { quit = true; }
    size_t PendingCount() const { return pending.size(); }
    size_t StackSize() const { return stack.size(); }

    // Millisecond clock and sleep of the loop; tests replace them.
    std::function<Uint32()> ticks = [] { return SDL_GetTicks(); };
    std::function<void(Uint32)> delay = [](Uint32 ms) { SDL_Delay(ms); };
    // The game's own per-frame hook, called after the input pump.
    std::function<void(float)> frameHook;

    static Game* instance;
    static int startFlags;

    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;

private:
    bool QuitCondition();
    void StartScreen(const char* title);
    [[noreturn]] void FatalExit();

    bool quit = false;
    std::deque<GenericState*> pending;
    std::deque<GenericState*> stack;
    bool closing = false;
    bool initialised = false;
    bool audio = false;
    bool begun = false;
    int lastTicks = 0;
    float currentTicks = 0;
    bool fullscreen = false;
    // The window's size before fullscreen, which leaving it restores.
    SDL_Point windowedSize{0, 0};
    DefaultBehavior* behavior = nullptr;
};

extern Game g_game;

// Start flags: which services Game::init brings up.
namespace StartFlag {
constexpr int Sdl = 0x1;
constexpr int Ttf = 0x2;
constexpr int Audio = 0x4;
constexpr int Screen = 0x8;
constexpr int Archives = 0x10;
constexpr int Input = 0x20;
constexpr int Log = 0x40;
constexpr int ScreenConsole = 0x80;
constexpr int Lua = 0x100;
constexpr int Jobs = 0x200;
// The quit watchdog (script/quitstop.h): the program's; a test's game runs without it.
constexpr int Watchdog = 0x400;

inline bool On(int bit) { return (Game::startFlags & bit) != 0; }
}  // namespace StartFlag
