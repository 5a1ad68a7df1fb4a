// The archive tool, run as the build runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "helpers.h"
#include "resources/resourcefiles.h"
#include "support/archivewriter.h"
#include "support/files.h"

using testkit::ReadWholeFile;
using testkit::TempFolder;

namespace fs = std::filesystem;

namespace {
struct KratRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class KratTest : public ::testing::Test {
protected:
    KratRun Krat(const std::vector<std::string>& arguments) {
        std::string command = Quote(BaseDirectory() + "../tools/krat");
        for (const std::string& argument : arguments) command += " " + Quote(argument);
        const std::string out = scratch.File("stdout.txt");
        const std::string err = scratch.File("stderr.txt");
        command += " >" + Quote(out) + " 2>" + Quote(err);
        KratRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadWholeFile(out);
        run.err = ReadWholeFile(err);
        return run;
    }

    // Every regular file below root, relative path to bytes.
    static std::map<std::string, std::string> Tree(const std::string& root) {
        std::map<std::string, std::string> files;
        for (const auto& found : fs::recursive_directory_iterator(root))
            if (found.is_regular_file())
                files[fs::relative(found.path(), root).generic_string()] =
                    ReadWholeFile(found.path().string());
        return files;
    }

    TempFolder scratch;
};

std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}
}  // namespace

TEST_F(KratTest, PackListAndExtractRoundTrip) {
    const std::map<std::string, std::string> files = {
        {"aqua/fx thundeer 1.png", RandomBytes(3000, 1)},
        {"atira fogo2.wav", RandomBytes(70000, 2)},
        {"deep/er/still/x", "x"},
        {"every byte",
         [] {
             std::string all;
             for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
             return all;
         }()},
        {"Z upper first", "sorted by bytes"},
    };
    for (const auto& [name, bytes] : files) scratch.Write("in/" + name, bytes);
    const std::string archive = scratch.File("out dir/game data.krat");
    fs::create_directories(scratch.File("out dir"));

    KratRun pack = Krat({"pack", archive, scratch.File("in")});
    ASSERT_EQ(pack.status, 0) << pack.err;

    KratRun list = Krat({"list", archive});
    ASSERT_EQ(list.status, 0) << list.err;
    // Sorted by bytes, so upper case comes first.
    EXPECT_EQ(list.out,
              "15\tZ upper first\n3000\taqua/fx thundeer 1.png\n70000\tatira fogo2.wav\n"
              "1\tdeep/er/still/x\n256\tevery byte\n");

    KratRun extract = Krat({"extract", archive, scratch.File("back out")});
    ASSERT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(Tree(scratch.File("back out")), files);

    // The engine reads what the tool wrote.
    ResourceFile reader;
    ASSERT_TRUE(reader.Open(archive));
    EXPECT_EQ(Drain(reader.GetFile("atira fogo2.wav")), files.at("atira fogo2.wav"));
}

TEST_F(KratTest, PackRefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> make;
        std::string named;  // the message names this
    };
    const std::string longName = std::string(200, 'd') + "/" + std::string(60, 'f');
    const std::vector<Case> cases = {
        {"empty file",
         [](const TempFolder& s) {
             s.Write("in/fine", "x");
             s.Write("in/hollow.txt", "");
         },
         "hollow.txt"},
        {"name over 255 bytes", [&](const TempFolder& s) { s.Write("in/" + longName, "x"); },
         std::string(60, 'f')},
        {"directory over 65,535 bytes",
         [](const TempFolder& s) {
             for (int i = 0; i < 280; ++i)
                 s.Write("in/" + std::to_string(1000 + i) + std::string(230, 'n'), "x");
         },
         "out.krat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch.File("in"));
        c.make(scratch);
        KratRun pack = Krat({"pack", scratch.File("out.krat"), scratch.File("in")});
        EXPECT_EQ(pack.status, 1);
        EXPECT_NE(pack.err.find(c.named), std::string::npos) << pack.err;
        EXPECT_FALSE(fs::exists(scratch.File("out.krat")));
        EXPECT_FALSE(fs::exists(scratch.File("out.krat.part")));
    }
}

TEST_F(KratTest, PackRefusesMoreThan65535Entries) {
    for (int i = 0; i < 65536; ++i) {
        const std::string folder = "in/" + std::to_string(i / 1000);
        if (i % 1000 == 0) fs::create_directories(scratch.File(folder));
        std::FILE* file = std::fopen(scratch.File(folder + "/" + std::to_string(i)).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputc('x', file);
        std::fclose(file);
    }
    KratRun pack = Krat({"pack", scratch.File("out.krat"), scratch.File("in")});
    EXPECT_EQ(pack.status, 1);
    EXPECT_NE(pack.err.find("65536 files"), std::string::npos) << pack.err;
    EXPECT_FALSE(fs::exists(scratch.File("out.krat")));
}

TEST_F(KratTest, ExtractRefusesNamesLeadingOutside) {
    for (const std::string name : {"../evil.txt", "/tmp/evil.txt", "a/../../evil.txt", ".."}) {
        SCOPED_TRACE(name);
        testkit::ArchiveWriter().Add("good.txt", "good").Add(name, "evil").Save(scratch.File("bad.krat"));
        KratRun extract = Krat({"extract", scratch.File("bad.krat"), scratch.File("target/inner")});
        EXPECT_EQ(extract.status, 1);
        EXPECT_NE(extract.err.find("[" + name + "]"), std::string::npos) << extract.err;
        EXPECT_FALSE(fs::exists(scratch.File("target/inner/good.txt")));
        EXPECT_FALSE(fs::exists(scratch.File("target/evil.txt")));
    }
}

TEST_F(KratTest, BadArchivesFailCleanly) {
    scratch.Write("empty.krat", "");
    // Engine log lines go to standard error, so the listing stays clean.
    testkit::ArchiveWriter().Add("ok", "fine").AddRaw("far", 9, 9999).Save(scratch.File("odd.krat"));
    KratRun empty = Krat({"list", scratch.File("empty.krat")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.out.empty());
    KratRun missing = Krat({"list", scratch.File("missing.krat")});
    EXPECT_EQ(missing.status, 1);
    KratRun odd = Krat({"list", scratch.File("odd.krat")});
    EXPECT_EQ(odd.status, 0);
    EXPECT_EQ(odd.out, "4\tok\n");
    EXPECT_NE(odd.err.find("Entry [far]"), std::string::npos);
    EXPECT_EQ(Krat({"frobnicate"}).status, 2);
}
