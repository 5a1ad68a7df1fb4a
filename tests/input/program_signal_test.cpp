#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "support/childprocess.h"
#include "support/files.h"

// SDL turns SIGINT and SIGTERM into SDL_QUIT; the pump leaves that event queued
// for the game loop, so the program closes down normally and exits with 0.
class ProgramSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignalTest, ProgramClosesAndExitsWithZero) {
    const std::string gameDir = testkit::GameFolder();
    ASSERT_FALSE(gameDir.empty());
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(gameDir));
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
