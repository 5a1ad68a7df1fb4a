// mkcontent map: a map source text into a map file; mkcontent dump: the way back.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "commands.h"
#include "writers/maptext.h"

namespace {

// Reads in binary mode, so that no line-ending translation changes the bytes of a map. The old
// contents of bytes are replaced, and an empty file gives an empty string and true.
bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open is not tested on its own: writing to a failed stream does nothing, and the
    // flush below then gives false.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush pushes the buffered bytes out before the answer, so a write error that shows only
    // then still counts.
    return static_cast<bool>(out.flush());
}

}  // namespace

int MapCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkcontent map SOURCE.ovm.txt OUT.ovm\n");
        return 2;
    }
    const std::string& source = args[0];
    std::string text;
    if (!ReadAll(source, text)) {
        std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
        return 1;
    }
    content::MapDescription map;
    content::TextError error;
    if (!content::ParseMapText(text, map, error)) {
        std::fprintf(stderr, "%s:%d:%d: %s\n", source.c_str(), error.line, error.column, error.message.c_str());
        return 1;
    }
    // OUT is opened only after the source has parsed, so a source error leaves an earlier OUT as
    // it was.
    if (!WriteAll(args[1], content::WriteMap(map))) {
        std::fprintf(stderr, "%s: cannot be written\n", args[1].c_str());
        return 1;
    }
    return 0;
}

int DumpCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: mkcontent dump MAP.ovm\n");
        return 2;
    }
    std::string bytes;
    if (!ReadAll(args[0], bytes)) {
        std::fprintf(stderr, "%s: cannot be read\n", args[0].c_str());
        return 1;
    }
    content::MapDescription map;
    std::string why;
    std::string text;
    // Printing starts only on a completely read map, and why then holds the reason of whichever
    // step failed.
    if (!content::ReadMapFile(bytes, map, why) || !content::PrintMapText(map, text, why)) {
        std::fprintf(stderr, "%s: cannot be written as map text: %s\n", args[0].c_str(), why.c_str());
        return 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
