/*
 * Reaches the application's renderer, window, behaviour and state pools by way of Game. Nothing is
 * stored here: each query looks at Game::instance or the current state afresh, and when that is
 * missing yields null, false or the default behaviour.
 */
#include "core/app.h"

#include <csignal>

#include "core/app/defaultbehavior.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"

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
    // The address lies inside the state, so it dangles once Game::Run deletes that state; ask
    // again instead of keeping it.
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

void IgnoreBrokenPipes() {
#ifdef SIGPIPE
    // This holds for the whole process, not for one pipe.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace app
