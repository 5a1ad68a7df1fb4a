// The content tool's sound and list commands, run as the build runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mkcontentrun.h"
#include "resources/xml.h"
#include "support/files.h"
#include "writers/oggwriter.h"
#include "writers/recipe.h"
#include "writers/synth.h"
#include "writers/wavwriter.h"

using testkit::FileExists;
using testkit::ReadWholeFile;

namespace {
// Two temporary folders keep apart what a run reads and what it leaves behind. The inherited
// scratch takes the captured output and list.xml, while folder holds the files a test sets up, so
// a listing of folder does not meet the capture files.
class MkcontentTest : public MkcontentRun {
protected:
    // The names of a list, read as a level reads it: from a file, with Xml::Parse.
    std::vector<std::string> ListNames(const std::string& text) {
        const std::string path = scratch.Write("list.xml", text);
        std::unique_ptr<XmlNode> root(Xml::Parse(path));
        std::vector<std::string> names;
        // A list that does not parse comes back as no names, which the caller sees as a mismatch
        // with the names it expects.
        if (root == nullptr) return names;
        for (XmlNode* child : root->children) names.push_back(child->Info("name"));
        return names;
    }

    testkit::TempFolder folder;
};

const char* const kRecipe = "rate 11025\ntempo 140\nwave triangle\nE4 0.5b\nG4>C5 0.5b\nvoice\nwave noise\n4000hz 1b\n";

// Makes the expected bytes in this process with the same parser, synthesizer and writers, so a
// difference points at what the command does around them. EXPECT_TRUE is used because an ASSERT
// cannot stand in a function that returns a value.
std::string Expected(bool ogg) {
    content::Recipe recipe;
    content::RecipeError error;
    EXPECT_TRUE(content::ParseRecipe(kRecipe, recipe, error));
    const content::PcmSound sound = content::Synthesize(recipe);
    return ogg ? content::WriteOgg(sound) : content::WriteWav(sound);
}

TEST_F(MkcontentTest, SoundWritesTheRecipeAndTheSameBytesEachRun) {
    for (const char* kind : {"wav", "ogg"}) {
        SCOPED_TRACE(kind);
        // Source and output both carry the kind, as in tune.ogg.txt and first.ogg.
        const std::string source = folder.Write(std::string("tune.") + kind + ".txt", kRecipe);
        const std::string first = folder.File(std::string("first.") + kind);
        const std::string second = folder.File(std::string("second.") + kind);
        const ToolRun run = Mkcontent({"sound", source, first});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Stops the test here on failure, because the comparisons below read the files the runs
        // should have written.
        ASSERT_EQ(Mkcontent({"sound", source, second}).status, 0);
        // kind is a char pointer; wrapping it in a string makes == compare the text instead of the
        // address.
        EXPECT_EQ(ReadWholeFile(first), Expected(std::string(kind) == "ogg"));
        EXPECT_EQ(ReadWholeFile(first), ReadWholeFile(second));
        // A finished run must leave no partial file beside its output.
        EXPECT_FALSE(FileExists(first + ".part"));
    }
}

TEST_F(MkcontentTest, SoundFaultsStopTheBuildWithTheirPlace) {
    const std::string bad = folder.Write("bad.ogg.txt", "rate 8000\nC4 1x\n");
    const std::string out = folder.File("bad.ogg");
    // Status 1 goes with a recipe that cannot be read or parsed, status 2 with a command line the
    // tool does not accept. The text in x.txt is a valid recipe, so its name alone causes the
    // refusal. That file is written while the table is being built, before the first run.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {"recipe fault", {"sound", bad, out}, 1, bad + ":2:4: 'x' is not a unit of length (s, ms or b)\n"},
        {"missing recipe",
         {"sound", folder.File("none.wav.txt"), out},
         1,
         folder.File("none.wav.txt") + ":1:1: cannot read the recipe\n"},
        {"not a recipe name",
         {"sound", folder.Write("x.txt", "C4 1s\n"), out},
         2,
         "mkcontent: " + folder.File("x.txt") + ": a recipe is named NAME.wav.txt or NAME.ogg.txt\n"},
        {"no output named", {"sound", bad}, 2, "usage: mkcontent sound SOURCE.wav.txt|SOURCE.ogg.txt OUT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Mkcontent(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // The cases share one output path, so a file left behind by one would also fail those
        // after it.
        EXPECT_FALSE(FileExists(out));
        EXPECT_FALSE(FileExists(out + ".part"));
    }
}

// The entries differ in why they are listed or left out. z.png and z.png.txt stand for the same
// entry and must give one name, x.png.txt counts as x.png, and readme.txt, map.ovm.txt and
// letras.kratt belong to neither kind.
TEST_F(MkcontentTest, ListNamesTheFolderEntriesSorted) {
    // Sources count as the entries the build makes of them.
    for (const char* file : {"z.png", "a.png", "sub/b c.png", "x.png.txt", "z.png.txt", "n.wav", "deep/m.ogg.txt",
                             "readme.txt", "map.ovm.txt", "letras.kratt"})
        folder.Write(file, "x");
    // A prefix with a folder part gives the same names with or without its last slash, while one
    // that ends at the colon gets no slash added: "tolvanu:" and n.wav make tolvanu:n.wav.
    const struct {
        const char* kind;
        const char* prefix;
        std::vector<std::string> names;
    } cases[] = {
        {"sprites",
         "tolvanu:demo",
         {"tolvanu:demo/a.png", "tolvanu:demo/sub/b c.png", "tolvanu:demo/x.png", "tolvanu:demo/z.png"}},
        {"sprites",
         "tolvanu:demo/",
         {"tolvanu:demo/a.png", "tolvanu:demo/sub/b c.png", "tolvanu:demo/x.png", "tolvanu:demo/z.png"}},
        {"sounds", "tolvanu:", {"tolvanu:deep/m.ogg", "tolvanu:n.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.prefix);
        const ToolRun run = Mkcontent({"list", c.kind, folder.Path(), c.prefix});
        EXPECT_EQ(run.status, 0) << run.err;
        // Comparing whole vectors checks the order and the absence of duplicates as well as the
        // names.
        EXPECT_EQ(ListNames(run.out), c.names);
    }
}

TEST_F(MkcontentTest, ListRefusesWhatItCannotWrite) {
    // Gives the last case a sound whose name cannot go into a list; the other cases fail before
    // the names matter.
    folder.Write("say \"hi\".wav", "x");
    const std::string usage = "usage: mkcontent list sprites|sounds FOLDER ALIAS:PREFIX\n";
    // Arguments of the wrong number or form give the usage text and status 2. A well-formed
    // command that meets a bad folder or name gives status 1 and a message naming it.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {"no kind", {"list", folder.Path(), "tolvanu:"}, 2, usage},
        {"unknown kind", {"list", "pictures", folder.Path(), "tolvanu:"}, 2, usage},
        {"prefix without an alias", {"list", "sounds", folder.Path(), "demo/"}, 2, usage},
        {"prefix starting with the colon", {"list", "sounds", folder.Path(), ":demo"}, 2, usage},
        {"missing folder",
         {"list", "sounds", folder.File("none"), "tolvanu:"},
         1,
         "mkcontent: " + folder.File("none") + ": not a folder\n"},
        {"a name with a quote",
         {"list", "sounds", folder.Path(), "tolvanu:"},
         1,
         "mkcontent: tolvanu:say \"hi\".wav: a list cannot hold a name with '\"' or '>'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Mkcontent(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // Nothing may reach standard output on a refusal, not even the start of a list.
        EXPECT_EQ(run.out, "");
    }
}
}  // namespace
