#include "game/gamebehavior.h"

#include "core/console.h"
#include "core/gamebase.h"
#include "core/screenmanager.h"
#include "game/api/registration.h"
#include "game/blankstate.h"
#include "graphics/screenconsole.h"
#include "resources/resourcemanager.h"
#include "settings/configmanager.h"

GameBehavior* GameBehavior::GetInstance() {
    static GameBehavior instance;
    DefaultBehavior::GetInstance();
    return &instance;
}

void GameBehavior::Begin() { ScreenConsole::Install(); }

bool GameBehavior::OnLoad() {
    ConfigManager::MaxFps = 200;
    ConfigManager::MinFps = 40;
    ScreenManager* screen = ScreenManager::GetInstance();
    screen->Resize(640, 576);
    OV_LOG("Display size %d x %d", screen->displaySize.x, screen->displaySize.y);
    GameApi::Register(LuaManager::L);
    // Until the title menu exists the game opens on an empty screen.
    Game::AddState(new BlankState(), -1);
    return true;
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
