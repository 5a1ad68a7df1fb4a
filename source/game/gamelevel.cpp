#include "game/gamelevel.h"

GameLevel* GameLevel::instance = nullptr;
GenericPlayer* GameLevel::PlayerInstance = nullptr;
int GameLevel::CollisionPool = 0;
int GameLevel::CreaturePool = 0;
int GameLevel::SaveSlot = -1;
float GameLevel::Duration = 0;
bool GameLevel::CanFollowBackOnCombo = true;
ColorReplacer GameLevel::c_rep;
std::string GameLevel::LastPallete = "pallet:1.txt";
OVInput& GameLevel::g_input = GameBindings();
unsigned char GameLevel::lateralR = 0, GameLevel::lateralG = 0, GameLevel::lateralB = 0;
unsigned char GameLevel::BorderR = 0, GameLevel::BorderG = 0, GameLevel::BorderB = 0;

void GameLevel::LoadReplacer(std::string, ColorReplacer&, bool) {}
