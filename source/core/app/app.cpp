#include "core/app.h"

#include <csignal>

#include "core/app/defaultbehavior.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"

namespace {
volatile std::sig_atomic_t g_quitSignalled = 0;
void (*g_passInt)(int) = nullptr;
void (*g_passTerm)(int) = nullptr;

extern "C" void NoteQuitSignal(int signal) {
    g_quitSignalled = 1;
    void (*pass)(int) = signal == SIGINT ? g_passInt : g_passTerm;
    if (pass != nullptr) pass(signal);
}

// Only a handler that is a function is chained: an ignored signal stays ignored, and
// one left at its default still ends the program as it would have.
void Chain(int signal, void (*&pass)(int)) {
    void (*previous)(int) = std::signal(signal, NoteQuitSignal);
    if (previous == SIG_ERR) return;
    if (previous == SIG_IGN || previous == SIG_DFL || previous == NoteQuitSignal) {
        std::signal(signal, previous);
        return;
    }
    pass = previous;
}
}  // namespace

namespace app {

SDL_Renderer* Renderer() { return Game::instance != nullptr ? Game::instance->renderer : nullptr; }

SDL_Window* Window() { return Game::instance != nullptr ? Game::instance->window : nullptr; }

bool RendererGone() { return Game::instance != nullptr && Game::instance->renderer == nullptr; }

::Behavior* Behavior() {
    return Game::instance != nullptr ? Game::instance->GetBehavior() : DefaultBehavior::GetInstance();
}

bool HasState() { return Game::GetCurrentState() != nullptr; }

AssetMannager* StateAssets() {
    GenericState* state = Game::GetCurrentState();
    return state != nullptr ? &state->assetManager : nullptr;
}

PoolManager* StatePools() {
    GenericState* state = Game::GetCurrentState();
    return state != nullptr ? state->GetStatePoolManager() : nullptr;
}

SPP<Particle>* StateParticles() {
    GenericState* state = Game::GetCurrentState();
    return state != nullptr ? state->particlePool : nullptr;
}

bool HasBegun() { return Game::instance != nullptr && Game::instance->HasBegun(); }

bool IsQuitting() { return Game::instance != nullptr && Game::instance->IsQuitting(); }

void RequestQuit() {
    if (Game::instance != nullptr) Game::instance->RequestQuit();
}

void CatchQuitSignals() {
    Chain(SIGINT, g_passInt);
    Chain(SIGTERM, g_passTerm);
}

bool QuitSignalled() { return g_quitSignalled != 0; }

void IgnoreBrokenPipes() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace app
