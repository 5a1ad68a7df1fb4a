// The game's archives as the build packs them from content/.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "resources/resourcefiles.h"
#include "resources/resourcemanager.h"
#include "sound/sound.h"
#include "sound/soundloader.h"
#include "support/files.h"
#include "support/soundfixtures.h"
#include "mkcontentrun.h"
#include "writers/recipe.h"

namespace fs = std::filesystem;

namespace {
// The size test has to come first: with a shorter text the unsigned subtraction would wrap round
// and compare() would throw for a start past the end.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The entries that the sources of content/<archive>/ make.
std::set<std::string> EntriesOfSources(const std::string& archive) {
    const fs::path root = testkit::SourceContent(archive);
    // A set, because the directory walk has no fixed order and the archive's own order does not
    // matter here.
    std::set<std::string> entries;
    for (const auto& found : fs::recursive_directory_iterator(root)) {
        if (!found.is_regular_file()) continue;
        // Taken relative to the root and written with forward slashes on any platform, so that it
        // can be compared with an archive's entry name.
        std::string entry = fs::relative(found.path(), root).generic_string();
        // Cutting four characters removes just ".txt": "sample.wav.txt" becomes "sample.wav",
        // while a plain "1.txt" matches no suffix and keeps its name. A cut name no longer ends in
        // ".txt", so a second cut cannot follow.
        for (const char* made : {".png.txt", ".ovm.txt", ".wav.txt", ".ogg.txt"})
            if (EndsWith(entry, made)) entry.resize(entry.size() - 4);
        entries.insert(entry);
    }
    return entries;
}

// Samples, all channels counted.
int64_t RecipeSamples(const std::string& source) {
    content::Recipe recipe;
    content::RecipeError error;
    // EXPECT and not ASSERT, since ASSERT can only return from a void function. After a parse
    // failure the test is marked failed and the count below means nothing.
    EXPECT_TRUE(content::ParseRecipe(testkit::ReadWholeFile(testkit::SourceContent(source)), recipe, error))
        << content::DescribeError(source, error);
    // 100 frames in two channels give 200 samples; callers multiply by 2 for the bytes of 16-bit
    // samples.
    return recipe.Frames() * recipe.channels;
}

// Four colours, one a line, each three numbers of 0 to 255 with one comma between:
// the palette reader counts on exactly that.
bool IsPalette(const std::string& text) {
    size_t at = 0;
    for (int colour = 0; colour < 4; ++colour) {
        for (int part = 0; part < 3; ++part) {
            const size_t start = at;
            int value = 0;
            // Reads up to four digits, one more than allowed, so that the check below can tell
            // "1234" from a valid number. The bound also keeps the value at 9999 or less, whatever
            // the text holds.
            while (at < text.size() && at - start < 4 && text[at] >= '0' && text[at] <= '9')
                value = value * 10 + (text[at++] - '0');
            const char end = part < 2 ? ',' : '\n';
            // Rejects an empty number, a fourth digit, a value above 255 and a missing or wrong
            // separator. The length is tested before text[at] is read.
            if (at == start || at - start > 3 || value > 255 || at >= text.size() || text[at] != end) return false;
            ++at;
        }
    }
    // Anything after the fourth line fails, a blank line included; the last line break itself is
    // required.
    return at == text.size();
}

TEST(GameArchives, HoldWhatTheSourcesMakeAndNoSource) {
    for (const char* archive : {"data", "pallet"}) {
        SCOPED_TRACE(archive);
        ResourceFile file;
        // Without an open archive the remaining checks have no meaning, so the test ends here.
        ASSERT_TRUE(file.Open(testkit::GameFolder() + "/" + archive + ".krat"));
        const std::vector<std::string> names = file.ListFiles();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), EntriesOfSources(archive));
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            for (const char* source : {".png.txt", ".ovm.txt", ".wav.txt", ".ogg.txt"})
                EXPECT_FALSE(EndsWith(name, source));
            int size = 0;
            char* bytes = file.GetFileStream(name, size);
            ASSERT_NE(bytes, nullptr);
            // Built with the explicit size, because entries may hold zero bytes that would end a C
            // string early.
            EXPECT_EQ(std::string(bytes, static_cast<size_t>(size)),
                      testkit::ReadWholeFile(testkit::BuiltContent(std::string(archive) + "/" + name)));
            // The caller owns the array that GetFileStream returns.
            delete[] bytes;
        }
    }
}

TEST(GameArchives, DataHoldsTheSampleSoundsAtTheirRecipeLength) {
    // Declared first so that the device is open while Preload and the OpenAL query run, and is
    // closed last.
    testkit::AudioDevice audio;
    ASSERT_TRUE(audio.IsOpen());
    ASSERT_TRUE(ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/data.krat", "tolvanu"));

    SDL_RWops* stream = ResourceManager::GetInstance()->GetFile("tolvanu:sample.wav");
    ASSERT_NE(stream, nullptr);
    WavSamples samples;
    const char* failure = SoundLoader::ReadWav(stream, samples);
    // Closed before the result is checked, since a failing ASSERT would leave the function with
    // the stream still open.
    SDL_RWclose(stream);
    ASSERT_EQ(failure, nullptr) << failure;
    EXPECT_EQ(static_cast<int64_t>(samples.bytes.size()), RecipeSamples("data/sample.wav.txt") * 2);

    for (const char* sound : {"sample.wav", "sample.ogg"}) {
        SCOPED_TRACE(sound);
        BufferData* data = Sound::Preload(std::string("tolvanu:") + sound);
        ASSERT_NE(data, nullptr);
        // No expected size is negative, so a query that writes nothing fails the comparison.
        ALint size = -1;
        alGetBufferi(data->buffer, AL_SIZE, &size);
        EXPECT_EQ(size, RecipeSamples(std::string("data/") + sound + ".txt") * 2);
        SoundLoader::FreeBuffer(data);
    }
}

TEST(GameArchives, PalletHoldsTheBasePaletteAndOthersOfTheSameForm) {
    ResourceFile file;
    ASSERT_TRUE(file.Open(testkit::GameFolder() + "/pallet.krat"));
    const std::vector<std::string> names = file.ListFiles();
    ASSERT_NE(std::find(names.begin(), names.end(), "1.txt"), names.end());
    EXPECT_GE(names.size(), 3u);
    std::set<std::string> seen;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int size = 0;
        char* bytes = file.GetFileStream(name, size);
        ASSERT_NE(bytes, nullptr);
        const std::string text(bytes, static_cast<size_t>(size));
        delete[] bytes;
        if (name == "1.txt") {
            EXPECT_EQ(text, "27,45,9\n64,106,21\n121,202,40\n202,237,167\n");
        }
        EXPECT_TRUE(IsPalette(text)) << text;
        // insert() reports false when an earlier entry had the same text.
        EXPECT_TRUE(seen.insert(text).second) << "the same colours as another palette";
    }
}

// A second clean build of the content step: every source converted again by the same
// tool, the folder packed again, gives the archives the build made, byte for byte.
class ArchiveRebuild : public MkcontentRun {
protected:
    static std::string Tool(const std::string& relative) { return Quote(ToolFolder() + relative); }
    static std::string ToolFolder() {
        const std::string mkcontent = ToolPath();
        // Drops the 17 characters of "content/mkcontent", so "/b/tools/content/mkcontent" leaves
        // "/b/tools/" with its slash. The tool path has to end in exactly that text.
        return mkcontent.substr(0, mkcontent.size() - std::string("content/mkcontent").size());
    }
    // Only standard output is discarded; a tool's error messages still reach the test log.
    static bool Run(const std::string& command) { return std::system((command + " >/dev/null").c_str()) == 0; }

    // The command that makes the entry of one source, as the build runs it.
    static std::string Convert(const fs::path& source, const fs::path& entry) {
        const std::string name = source.filename().string();
        const std::string from = Quote(source.string());
        const std::string to = Quote(entry.string());
        if (EndsWith(name, ".png.txt")) return Tool("pixelart/pixelart") + " " + from + " " + to;
        if (EndsWith(name, ".ovm.txt")) return Tool("content/mkcontent") + " map " + from + " " + to;
        if (EndsWith(name, ".wav.txt") || EndsWith(name, ".ogg.txt"))
            return Tool("content/mkcontent") + " sound " + from + " " + to;
        // A source that no tool converts goes into the archive unchanged, as a palette's text
        // does.
        return "cp " + from + " " + to;
    }
};

TEST_F(ArchiveRebuild, GivesTheSameBytesAsTheBuild) {
    for (const char* archive : {"data", "pallet"}) {
        SCOPED_TRACE(archive);
        const fs::path root = testkit::SourceContent(archive);
        const fs::path made = scratch.File(archive);
        for (const auto& found : fs::recursive_directory_iterator(root)) {
            if (!found.is_regular_file()) continue;
            fs::path entry = made / fs::relative(found.path(), root);
            // replace_extension() without an argument removes the last extension, so this must
            // pick the same names as EntriesOfSources.
            for (const char* converted : {".png.txt", ".ovm.txt", ".wav.txt", ".ogg.txt"})
                if (EndsWith(entry.string(), converted)) entry.replace_extension();
            // The entry's folder must exist before the tool or cp writes into it.
            fs::create_directories(entry.parent_path());
            ASSERT_TRUE(Run(Convert(found.path(), entry))) << found.path();
        }
        const std::string packed = scratch.File(std::string(archive) + ".krat");
        ASSERT_TRUE(Run(Tool("krat") + " pack " + Quote(packed) + " " + Quote(made.string())));
        // Compared inside EXPECT_TRUE, so a difference does not print two whole binary archives.
        // It holds only while neither the converters nor the packer let a time or a directory
        // order into their output.
        EXPECT_TRUE(testkit::ReadWholeFile(packed) ==
                    testkit::ReadWholeFile(testkit::GameFolder() + "/" + archive + ".krat"));
    }
}
}  // namespace
