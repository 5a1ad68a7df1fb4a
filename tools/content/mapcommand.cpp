#include <cstdio>

#include "commands.h"

int MapCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "mkcontent: not built yet\n");
    return 2;
}

int DumpCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "mkcontent: not built yet\n");
    return 2;
}

