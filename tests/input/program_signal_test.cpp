#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/childprocess.h"
#include "support/files.h"

namespace {

// The build's game folder seen through links, with nothing of what the program writes
// (its log, its settings, its saves): tests that run at the same time use the folder
// itself, and the program clears the saves' temporaries there as it starts.
void LinkGame(const testkit::TempFolder& dir) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(testkit::GameFolder())) {
        const fs::path name = entry.path().filename();
        if (name == "console.txt" || name == "conf.dat" || name == "saves") continue;
        fs::create_symlink(entry.path(), fs::path(dir.Path()) / name);
    }
    fs::create_directories(fs::path(dir.Path()) / "saves");
}

}  // namespace

// SDL turns SIGINT and SIGTERM into SDL_QUIT; the pump leaves that event queued
// for the game loop, so the program closes down normally and exits with 0.
class ProgramSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignalTest, ProgramClosesAndExitsWithZero) {
    ASSERT_FALSE(testkit::GameFolder().empty());
    testkit::TempFolder dir;
    LinkGame(dir);
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    ASSERT_TRUE(game.WaitForOutput("Orvik started", 60)) << game.Output();
    ASSERT_TRUE(game.Signal(GetParam()));
    const int status = game.Wait(60);
    ASSERT_NE(status, -1) << "still running:\n" << game.Output();
    ASSERT_TRUE(WIFEXITED(status)) << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    EXPECT_NE(game.Output().find("[Close] Quit game"), std::string::npos) << game.Output();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });
