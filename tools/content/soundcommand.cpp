#include <cstdio>

#include "commands.h"

int SoundCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "mkcontent: not built yet\n");
    return 2;
}

