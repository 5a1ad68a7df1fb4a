// mkcontent: turns the text sources of content/ into the game's data files.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>&);
};

// Both the usage text and the dispatch in main walk this table, so a new command needs one row
// here and its function.
const Command commands[] = {
    {"map", "map SOURCE.ovm.txt OUT.ovm", MapCommand},
    {"dump", "dump MAP.ovm", DumpCommand},
    {"sound", "sound SOURCE.wav.txt|SOURCE.ogg.txt OUT", SoundCommand},
    {"list", "list sprites|sounds FOLDER ALIAS:PREFIX", ListCommand},
};

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const Command& command : commands)
        std::fprintf(stderr, "  mkcontent %s\n", command.usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    // Names must match exactly. With argc 2 the range argv + 2 to argv + argc is empty, so the
    // command gets no arguments and judges that itself.
    for (const Command& command : commands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    return Usage();
}
