#include "game/blocks/quicktimeeventblock.h"

std::string QuickTimeEventBlock::g_event;
