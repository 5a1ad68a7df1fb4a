/*
 * Checks the shared ResourceManager, which maps aliases to archives and serves assets named
 * "alias:entry". Before each fixture test two archives are written into a temporary folder, and
 * afterwards the registry is emptied, so no alias leaks into the next test. The last two tests
 * work without the fixture and run the Game start-up, once with its archives in place and once in
 * an empty folder.
 */
#include "resources/resourcemanager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/app/gamebase.h"
#include "core/console.h"
#include "helpers.h"
#include "support/archivewriter.h"
#include "support/files.h"
#include "support/logcapture.h"

using testkit::LogCapture;

namespace {
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the Save calls, which write by relative name into the current folder;
        // Load then finds the same names.
        scratch.Enter();
        testkit::ArchiveWriter().Add("1.txt", "palette one").Save("pallet.krat");
        testkit::ArchiveWriter()
            .Add("aqua/fx thundeer 1.png", "thunder")
            .Add("a:b", "colon in name")
            .Add("empty", "")
            .Save("data.krat");
    }
    void TearDown() override { registry->ClearAll(); }

    ResourceManager* registry = ResourceManager::GetInstance();
    testkit::TempFolder scratch;
};
}  // namespace

TEST_F(ResourceManagerTest, AliasesAreTakenOnce) {
    LogCapture log;
    EXPECT_TRUE(registry->Load("data.krat", "tolvanu"));
    EXPECT_FALSE(registry->Load("pallet.krat", "tolvanu"));
    EXPECT_TRUE(log.Has("[Load] Not loading [pallet.krat] because alias already in use."));
    // The first archive is untouched.
    EXPECT_EQ(Drain(registry->GetFile("tolvanu:aqua/fx thundeer 1.png")), "thunder");

    EXPECT_TRUE(registry->Erase("tolvanu"));
    EXPECT_FALSE(registry->Erase("tolvanu"));
    EXPECT_EQ(Drain(registry->GetFile("tolvanu", "aqua/fx thundeer 1.png")), "<null>");
    EXPECT_TRUE(registry->Load("data.krat", "tolvanu"));

    // With an empty alias the archive is registered under the file name it was loaded from.
    EXPECT_TRUE(registry->Load("pallet.krat", ""));
    EXPECT_TRUE(registry->IsLoaded("pallet.krat"));
    registry->ClearAll();
    EXPECT_FALSE(registry->IsLoaded("tolvanu"));
    EXPECT_FALSE(registry->IsLoaded("pallet.krat"));
}

TEST_F(ResourceManagerTest, FailedLoadLeavesTheAliasFree) {
    LogCapture log;
    // Two messages appear: one says where the file was looked for, the other which Load gave up.
    // The failure doesn't reserve the alias, so the Load at the end can take it.
    EXPECT_FALSE(registry->Load("missing.krat", "tolvanu"));
    EXPECT_TRUE(log.Has("Cannot locate " + BaseDirectory() + "missing.krat"));
    EXPECT_TRUE(log.Has("[Load] Cannot load file [missing.krat]"));
    EXPECT_FALSE(registry->IsLoaded("tolvanu"));
    EXPECT_TRUE(registry->Load("data.krat", "tolvanu"));
}

TEST_F(ResourceManagerTest, AssetPathsSplitAtTheFirstColon) {
    ASSERT_TRUE(registry->Load("data.krat", "tolvanu"));
    LogCapture log;
    // "tolvanu:a:b" asks alias tolvanu for the entry "a:b". A path without a colon, an empty entry
    // name and an entry of size 0 all give null, and none of these misses logs anything.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tolvanu:aqua/fx thundeer 1.png", "thunder"},
        {"tolvanu:a:b", "colon in name"},
        {"tolvanu:empty", "<null>"},
        {"tolvanu:missing.png", "<null>"},
        {"tolvanu:", "<null>"},
        {"letras.kratt", "<null>"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Drain(registry->GetFile(path)), expected) << path;
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourceManagerTest, MountsOnlyRelativeArchiveFilesOnDemand) {
    std::filesystem::create_directories("sub");
    std::filesystem::copy_file("pallet.krat", "sub/pallet.krat");
    std::filesystem::copy_file("pallet.krat", "notanarchive");
    // This file lies beside the scratch folder, not in it. The process id keeps parallel runs from
    // sharing it, and it has to be removed by hand at the end.
    const std::string outside = "../tolvanu-outside-" + std::to_string(getpid()) + ".krat";
    std::filesystem::copy_file("pallet.krat", outside,
                               std::filesystem::copy_options::overwrite_existing);
    // Rooted without a drive: "C:/x.krat:1.txt" is a plain file on Windows, not an archive entry.
    const std::filesystem::path whole = std::filesystem::absolute("pallet.krat");
    const std::string absolute = (whole.root_directory() / whole.relative_path()).string();
    struct Case {
        std::string alias;
        bool served;
    };
    // Apart from missing.krat, the refused files exist and hold a valid archive, so the form of
    // the path alone must turn them away. "sub/../pallet.krat" even leads back to a file that is
    // served under its plain name, and "notanarchive" only lacks the .krat ending.
    const std::vector<Case> cases = {
        {"pallet.krat", true},         {"sub/pallet.krat", true}, {outside, false},
        {"sub/../pallet.krat", false}, {absolute, false},         {"notanarchive", false},
        {"missing.krat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        LogCapture log;
        EXPECT_EQ(Drain(registry->GetFile(c.alias + ":1.txt")),
                  c.served ? "palette one" : "<null>");
        // Mounting registers the archive with its path as the alias; a refusal must leave nothing
        // registered.
        EXPECT_EQ(registry->IsLoaded(c.alias), c.served);
        if (!c.served) {
            EXPECT_TRUE(log.Has("[GetFile] Cannot load file " + c.alias + ":1.txt"));
        }
    }
    std::filesystem::remove(outside);
}

TEST_F(ResourceManagerTest, FileDataIsACopyEndingInNul) {
    ASSERT_TRUE(registry->Load("pallet.krat", "pallet"));
    const char* data = registry->GetFileData("pallet", "1.txt");
    ASSERT_NE(data, nullptr);
    // Eleven characters plus the added NUL make 12. The caller frees the copy with delete[].
    EXPECT_EQ(std::string(data, 12), std::string("palette one\0", 12));
    delete[] data;
    LogCapture log;
    EXPECT_EQ(registry->GetFileData("nowhere", "x"), nullptr);
    EXPECT_TRUE(log.Has("[GetFileData] Cannot load file nowhere:x"));
    // The unregistered archive file is mounted on demand here too.
    const char* onDemand = registry->GetFileData("pallet.krat", "1.txt");
    EXPECT_NE(onDemand, nullptr);
    delete[] onDemand;
}

TEST_F(ResourceManagerTest, FileBufferReportsTheBytesRead) {
    const std::string ten = "0123456789";
    struct Case {
        int position;
        std::string bytes;
        unsigned long size;
    };
    // Reading starts at the stream's current position, and the size includes the added NUL: from
    // position 4 six bytes remain, so the size is 7, and at the end it is 1.
    for (const Case& c : {Case{0, ten, 11}, Case{4, "456789", 7}, Case{10, "", 1}}) {
        SDL_RWops* stream = SDL_RWFromConstMem(ten.data(), static_cast<int>(ten.size()));
        SDL_RWseek(stream, c.position, RW_SEEK_SET);
        unsigned long size = 0;
        char* buffer = ResourceManager::GetFileBuffer(stream, size);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(size, c.size) << c.position;
        EXPECT_EQ(std::string(buffer, size), c.bytes + '\0') << c.position;
        ResourceManager::ClearFileBuffer(buffer);
        // GetFileBuffer leaves the stream open, so closing it is up to the caller.
        SDL_RWclose(stream);
    }
    unsigned long untouched = 99;
    EXPECT_EQ(ResourceManager::GetFileBuffer(nullptr, untouched), nullptr);
    EXPECT_EQ(untouched, 99u);
}

TEST(EngineArchives, GameMountsTheBuiltArchives) {
    std::filesystem::current_path(testkit::GameFolder());
    LogCapture log;
    Game::startFlags = StartFlag::Archives;
    Game app;
    app.init("test");
    EXPECT_FALSE(log.Mentions("missing!!!"));
    ResourceManager* registry = ResourceManager::GetInstance();
    ASSERT_TRUE(registry->IsLoaded("engine"));
    ASSERT_TRUE(registry->IsLoaded("ui"));
    const std::string font = Drain(registry->GetFile("engine:default.ttf"));
    EXPECT_EQ(font, testkit::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // No fixture cleans up here, so the shared registry is emptied by hand.
    registry->ClearAll();
}

TEST(EngineArchives, MissingEngineArchiveStopsTheProgram) {
    testkit::TempFolder scratch;
    scratch.Enter();
    Game::startFlags = StartFlag::Archives;
    // EXPECT_EXIT runs the block in a child process, so the exit doesn't end the test run. The
    // pattern is matched against the child's stderr, hence the call that echoes the console there.
    EXPECT_EXIT(
        {
            testkit::EchoConsoleToStderr();
            Game app;
            app.init("test");
        },
        ::testing::ExitedWithCode(1), "engine/enginedata.krat missing!!!");
}
