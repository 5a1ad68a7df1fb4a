/*
 * Forwards each question about the running application to Game::instance. Every function tests
 * that pointer first: without an instance the queries give null or false, Behavior() falls back to
 * the default one, and a quit request does nothing.
 */
#include "core/app.h"

#include "core/defaultbehavior.h"
#include "core/gamebase.h"

namespace app {

SDL_Renderer* Renderer() { return Game::instance != nullptr ? Game::instance->renderer : nullptr; }

SDL_Window* Window() { return Game::instance != nullptr ? Game::instance->window : nullptr; }

bool RendererGone() { return Game::instance != nullptr && Game::instance->renderer == nullptr; }

DefaultBehavior* Behavior() {
    return Game::instance != nullptr ? Game::instance->GetBehavior() : DefaultBehavior::GetInstance();
}

bool HasBegun() { return Game::instance != nullptr && Game::instance->HasBegun(); }

bool IsQuitting() { return Game::instance != nullptr && Game::instance->IsQuitting(); }

void RequestQuit() {
    if (Game::instance != nullptr) Game::instance->RequestQuit();
}

}  // namespace app
