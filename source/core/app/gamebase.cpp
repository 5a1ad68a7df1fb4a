// The application object and its frame loop; start-up and close are in services.cpp.
#include "core/app/gamebase.h"

#include <cstdlib>

#include "core/app/defaultbehavior.h"
#include "core/app/genericstate.h"
#include "core/console.h"
#include "core/screenmanager.h"
#include "input/inputmanager.h"
#include "script/luacaller.h"
#include "script/luainterface.h"
#include "script/luamanager.h"
#include "script/quitstop.h"
#include "settings/configmanager.h"

Game g_game;
Game* Game::instance = nullptr;
int Game::startFlags = 0xFFFF;

namespace {
constexpr int kF3 = 0x4000003C;

// Calls a prelude function with integer arguments when it is there; otherwise
// leaves the Lua stack as it was.
void CallScriptGlobal(const char* name, std::initializer_list<lua_Integer> arguments) {
    lua_State* L = LuaManager::L;
    if (L == nullptr || !lua_checkstack(L, static_cast<int>(arguments.size()) + 1)) return;
    if (!LuaCaller::PushPreludeFunction(L, name)) return;
    for (lua_Integer value : arguments) lua_pushinteger(L, value);
    LuaManager::lastCalled = name;
    LuaManager::Pcall(static_cast<int>(arguments.size()), 0, 0);
}

lua_Integer Address(const void* p) { return static_cast<lua_Integer>(reinterpret_cast<uintptr_t>(p)); }
}  // namespace

Game::Game() = default;

Game::~Game() {
    // A game that goes out of scope unclosed (a test's own) closes now. The global one
    // is closed at exit before the statics it needs (see init); by its destructor
    // they are gone, so it must never close here.
    if (!closing && instance == this && this != &g_game) Close();
    if (instance == this) instance = nullptr;
    pending.clear();
    stack.clear();
}

Game* Game::GetInstance(const char*) { return &g_game; }

void Game::SetBehavior(DefaultBehavior* newBehavior) { behavior = newBehavior; }

DefaultBehavior* Game::GetBehavior() const { return behavior != nullptr ? behavior : DefaultBehavior::GetInstance(); }

GenericState* Game::GetCurrentState() {
    if (instance == nullptr || instance->stack.empty()) return nullptr;
    return instance->stack.back();
}

void Game::Begin() {
    if (!GetBehavior()->OnLoad()) {
        LogPlain("[Game::Begin]<OnLoad> Returned false. May not continue!");
        Close();
        std::exit(1);
    }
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
    const bool quitWaiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    // The window's close, or a signal's event: the close that follows is watched.
    if (quitWaiting) quitstop::QuitAsked();
    GenericState* current = GetCurrentState();
    return quitWaiting || stack.empty() || current == nullptr || current->quitRequested;
}

bool Game::CanStop() {
    if (quit) return true;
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
    if (StartFlag::On(StartFlag::Input) && InputManager::GetInstance()->KeyPress(kF3)) {
        if (window != nullptr) {
            if (!fullscreen) SDL_GetWindowSize(window, &windowedSize.x, &windowedSize.y);
            SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            // Not every video driver gives the window its size back on the way out.
            if (fullscreen && windowedSize.x > 0) SDL_SetWindowSize(window, windowedSize.x, windowedSize.y);
            if (fullscreen) ScreenManager::GetInstance()->CentreWindow();
        }
        fullscreen = !fullscreen;
        // The mapping follows the new window size now: the size event may come late or,
        // back to the same size, not at all. The screen texture follows the mapping.
        ScreenManager::GetInstance()->NotifyResized();
    }
    if (!stack.empty()) {
        GenericState* current = stack.back();
        if (current->finished) {
            current->End();
            if (StartFlag::On(StartFlag::Lua)) CallScriptGlobal("ClearInstances", {Address(current)});
            stack.pop_back();
            if (!stack.empty()) stack.back()->Resume(current);
            delete current;
            return;
        }
        if (pending.empty()) {
            if (current->topFrames++ == 0) {
                current->Begin();
                return;
            }
            Update();
            if (current->finished) return;
            if (StartFlag::On(StartFlag::Screen)) {
                current->Render();
                ScreenManager::GetInstance()->Render();
                if (StartFlag::On(StartFlag::Input)) InputManager::GetInstance()->Render();
                ScreenManager::GetInstance()->RenderPresent();
            }
            const double wait =
                1000.0 / ConfigManager::MaxFps - (static_cast<double>(ticks()) - static_cast<double>(currentTicks));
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
    float dt = (currentTicks - static_cast<float>(lastTicks)) / 100.0f;
    if (dt > 1.2f) dt = 1.2f;
    if (StartFlag::On(StartFlag::Input)) InputManager::GetInstance()->Update(dt);
    if (frameHook) frameHook(dt);
    if (StartFlag::On(StartFlag::Screen)) ScreenManager::GetInstance()->PreRender();
    if (quit || (QuitCondition() && pending.empty())) {
        quit = true;
        return;
    }
    if (StartFlag::On(StartFlag::Lua)) LuaInterface::Instance()->Update(dt);
    GenericState* current = GetCurrentState();
    if (current != nullptr) current->Update(dt < ConfigManager::MinimumDT ? dt : ConfigManager::MinimumDT);
    if (StartFlag::On(StartFlag::Screen)) ScreenManager::GetInstance()->Update(dt);
}

void Game::Render() {
    if (!StartFlag::On(StartFlag::Screen)) return;
    GenericState* current = GetCurrentState();
    if (current != nullptr) current->Render();
    ScreenManager::GetInstance()->Render();
    InputManager::GetInstance()->Render();
    ScreenManager::GetInstance()->RenderPresent();
}

void Game::AddState(GenericState* state, int id) {
    static int counter = 0;
    if (instance == nullptr || state == nullptr) return;
    if (id == -1) {
        state->stateId = counter;
        ++counter;
    }
    instance->pending.push_back(state);
    if (StartFlag::On(StartFlag::Lua)) {
        GenericState* current = GetCurrentState();
        CallScriptGlobal("MakeState", {Address(state), current != nullptr ? Address(current) : 0});
    }
    ++counter;
}
