#pragma once

#include <string>

// The level's named event blocks. Until the blocks are built this holds only the
// pending scene event, which a level's construction empties and a checkpoint restores.
class QuickTimeEventBlock {
public:
    static std::string g_event;
};
