/*
 * Holds the process-wide player values, and lets a body answer to the general player type as well
 * as to its own.
 */
#include "game/player/genericplayer.h"

#include "game/level/gamelevel.h"

int GenericPlayer::Lives = 6;
unsigned int GenericPlayer::SavedStorage[16] = {};
float GenericPlayer::Storage[255] = {};
int GenericPlayer::Combo = 0;
ComboStatus GenericPlayer::CStatus;

bool GenericPlayer::Is(int type) { return type == typeId || type == Types::Get<GenericPlayer>(); }

void GenericPlayer::BindKeys() {
    if (&input != &GameLevel::g_input) input = GameLevel::g_input;
}
