// mkcontent list: the sprite list or the sound list of a folder, for a level file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "writers/textwriters.h"

namespace fs = std::filesystem;

namespace {
int Usage() {
    std::fprintf(stderr, "usage: mkcontent list sprites|sounds FOLDER ALIAS:PREFIX\n");
    return 2;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A source of content/ stands for the entry the build makes of it, so that a source
// folder and its built folder give the same list.
std::string EntryName(const std::string& file) {
    for (const char* made : {".png.txt", ".wav.txt", ".ogg.txt"})
        if (EndsWith(file, made)) return file.substr(0, file.size() - 4);
    return file;
}

bool Wanted(const std::string& entry, bool sprites) {
    if (sprites) return EndsWith(entry, ".png");
    return EndsWith(entry, ".wav") || EndsWith(entry, ".ogg");
}

// Entry names below the folder, sorted by their bytes and each once.
bool Gather(const fs::path& folder, bool sprites, std::vector<std::string>& entries) {
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        if (!walk->is_regular_file()) continue;
        const std::string entry = EntryName(fs::relative(walk->path(), folder).generic_string());
        if (Wanted(entry, sprites)) entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return !error;
}
}  // namespace

int ListCommand(const std::vector<std::string>& args) {
    if (args.size() != 3 || (args[0] != "sprites" && args[0] != "sounds")) return Usage();
    const bool sprites = args[0] == "sprites";
    std::string prefix = args[2];
    const size_t colon = prefix.find(':');
    if (colon == std::string::npos || colon == 0) return Usage();
    if (prefix.size() > colon + 1 && prefix.back() != '/') prefix += '/';

    std::error_code error;
    if (!fs::is_directory(args[1], error)) {
        std::fprintf(stderr, "mkcontent: %s: not a folder\n", args[1].c_str());
        return 1;
    }
    std::vector<std::string> entries;
    if (!Gather(args[1], sprites, entries)) {
        std::fprintf(stderr, "mkcontent: %s: cannot read the whole folder\n", args[1].c_str());
        return 1;
    }
    for (std::string& entry : entries) entry = prefix + entry;
    const std::optional<std::string> list = sprites ? content::SpriteList(entries) : content::SoundList(entries);
    if (!list) {
        for (const std::string& entry : entries)
            if (entry.find_first_of("\">") != std::string::npos)
                std::fprintf(stderr, "mkcontent: %s: a list cannot hold a name with '\"' or '>'\n", entry.c_str());
        return 1;
    }
    std::fputs(list->c_str(), stdout);
    return 0;
}
