// mkcontent sound: synthesizes a recipe into a WAV or an Ogg Vorbis file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "commands.h"
#include "writers/oggwriter.h"
#include "writers/recipe.h"
#include "writers/synth.h"
#include "writers/wavwriter.h"

namespace {
// The length test comes first because the subtraction is unsigned: for "a.txt" against ".ogg.txt",
// 5 - 8 would wrap.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// False only when the file cannot be opened. An empty file gives an empty text and true, which
// leaves the verdict to ParseRecipe.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return true;
}

// Written aside and renamed, so a failed run leaves no file that the build would
// take as made.
bool WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary name is the target's plus a suffix, so both lie in the same folder and the
    // rename need not cross file systems.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so the test after it also sees errors that
        // appear only then, as well as a failed open.
        out.close();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}
}  // namespace

int SoundCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkcontent sound SOURCE.wav.txt|SOURCE.ogg.txt OUT\n");
        return 2;
    }
    const std::string& source = args[0];
    // The source's name alone picks the format; the name of OUT is not looked at. So
    // "step.ogg.txt" gives Ogg Vorbis even when OUT ends in ".wav".
    const bool ogg = EndsWith(source, ".ogg.txt");
    if (!ogg && !EndsWith(source, ".wav.txt")) {
        std::fprintf(stderr, "mkcontent: %s: a recipe is named NAME.wav.txt or NAME.ogg.txt\n", source.c_str());
        return 2;
    }
    std::string text;
    if (!ReadFile(source, text)) {
        std::fprintf(stderr, "%s:1:1: cannot read the recipe\n", source.c_str());
        return 1;
    }
    content::Recipe recipe;
    content::RecipeError error;
    if (!content::ParseRecipe(text, recipe, error)) {
        std::fprintf(stderr, "%s\n", content::DescribeError(source, error).c_str());
        return 1;
    }
    const content::PcmSound sound = content::Synthesize(recipe);
    const std::string bytes = ogg ? content::WriteOgg(sound) : content::WriteWav(sound);
    // A refusal arrives as an empty string. It is caught before WriteFile, so that no empty sound
    // file is made.
    if (bytes.empty()) {
        std::fprintf(stderr, "%s:1:1: the Ogg Vorbis encoder refused %d Hz with %d channels\n", source.c_str(),
                     sound.rate, sound.channels);
        return 1;
    }
    if (!WriteFile(args[1], bytes)) {
        std::fprintf(stderr, "mkcontent: cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}
