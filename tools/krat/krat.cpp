// krat: makes, lists and unpacks the engine's ".krat" archives.
#include "krat.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define fdopen _fdopen
#else
#include <unistd.h>
#endif

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: krat pack OUT.krat DIR\n"
                 "       krat list FILE.krat\n"
                 "       krat extract FILE.krat DIR\n"
                 "pack writes a hidden .krat-PID-RANDOM.part beside OUT.krat and renames it\n"
                 "onto OUT.krat at the end; it also removes the ones in that folder that a\n"
                 "pack killed outright left behind (those that bear the mark a pack writes\n"
                 "in them, whose process no longer runs), unless that folder lies in DIR.\n");
    return 2;
}

// The engine logs to standard output; keep that for the listing alone and let
// the engine's lines go to standard error.
std::FILE* TakeStandardOutput() {
    std::fflush(stdout);
    const int listing = dup(1);
    if (listing < 0) return stdout;
    dup2(2, 1);
    std::FILE* out = fdopen(listing, "w");
    return out == nullptr ? stdout : out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    std::FILE* out = TakeStandardOutput();
    int status = 2;
    if (command == "pack" && argc == 4)
        status = PackFolder(argv[2], argv[3]);
    else if (command == "list" && argc == 3)
        status = ListArchive(argv[2], out);
    else if (command == "extract" && argc == 4)
        status = ExtractArchive(argv[2], argv[3]);
    else
        return Usage();
    std::fflush(out);
    return status;
}
