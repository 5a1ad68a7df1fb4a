#include "support/pushedstate.h"

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"

namespace testkit {

PushedState::PushedState(GenericState* pushed) : state(pushed), savedFlags(Game::startFlags) {
    Game::startFlags = 0;
    Game::instance = &g_game;
    Game::AddState(state, -1);
    g_game.Run();
}

PushedState::~PushedState() {
    // A finished state is popped, ended and deleted by the next frame.
    state->finished = true;
    g_game.Run();
    Game::instance = nullptr;
    Game::startFlags = savedFlags;
}

}  // namespace testkit
