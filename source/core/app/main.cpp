/*
 * Hands the game its behaviour and per-frame hook before init, which already calls the behaviour's
 * Begin, then runs frames until CanStop and closes.
 */
#include <SDL.h>

#include "core/app/gamebase.h"
#include "game/gamebehavior.h"
#include "settings/configmanager.h"

int main(int argc, char** argv) {
    ConfigManager::GetInstance()->RegisterArgs(argc, argv);
    GameBehavior* behavior = GameBehavior::GetInstance();
    g_game.SetBehavior(behavior);
    g_game.frameHook = [behavior](float dt) { behavior->OnUpdate(dt); };
    g_game.init("Tolvanu");
    Game::instance->Begin();
    while (!Game::instance->CanStop()) Game::instance->Run();
    Game::instance->Close();
    return 0;
}
