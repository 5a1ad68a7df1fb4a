#pragma once

#include <string>

class DebugHelper {
public:
    // Reports a failed allocation and waits for a key; does nothing for a live pointer.
    static void AssertAlloc(void* pointer, std::string file, std::string function, int line,
                            std::string message);
};
