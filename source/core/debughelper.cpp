/*
 * Reports a null pointer as three console lines (place, file, message), since each piece with a
 * line feed ends one, then blocks on standard input.
 */
#include "core/debughelper.h"

#include <cstdio>

#include "core/orvik.h"

namespace {
orvik::outstream out;
}

void DebugHelper::AssertAlloc(void* pointer, std::string file, std::string function, int line,
                              std::string message) {
    if (pointer != nullptr) return;
    out << "Assertion error: 0x0 on " << function << ":" << line << "\n\n\n" << file
        << "\n\n-------" << message << "\n";
    std::getchar();
}
