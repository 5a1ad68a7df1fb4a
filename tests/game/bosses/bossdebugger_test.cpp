// The boss trace: what a record takes from the running boss, and the bytes of
// "bossdbg.txt".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/console.h"
#include "core/orvik.h"
#include "game/bosses/bossdebugger.h"
#include "support/files.h"
#include "support/logcapture.h"
#include "support/standins.h"

namespace {

using testkit::BossStandin;

// Its own trace, the running boss at a place, and a folder to write in.
class BossTrace : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Enter();
        boss = BossStandin::Live(12.5f, -3);
        boss.status = 3;
        boss.facing = 1;
        Boss::instance = &boss;
    }
    void TearDown() override { Boss::instance = nullptr; }

    std::string Written() const { return testkit::ReadWholeFile(folder.File("bossdbg.txt")); }

    testkit::TempFolder folder;
    BossStandin boss;
    BossDebugger trace;
};

TEST_F(BossTrace, WritesALinePerRecordInTheFixedFormat) {
    trace.AddState("");
    boss.box.x = -0.25f;
    boss.box.y = 1000;
    boss.status = 46;
    boss.facing = 0;
    trace.Update(0.5f);
    trace.AddState("take-off");
    trace.Output();
    EXPECT_EQ(Written(),
              "Pos[12.500000 , -3.000000], State[3] Dir[1] at 0.000000 = \r\n"
              "Pos[-0.250000 , 1000.000000], State[46] Dir[0] at 0.500000 = take-off\r\n");
    EXPECT_EQ(trace.states.size(), 2u) << "the records stay";
}

TEST_F(BossTrace, AnEmptyTraceWritesAnEmptyFile) {
    trace.Output();
    EXPECT_TRUE(testkit::FileExists(folder.File("bossdbg.txt")));
    EXPECT_EQ(Written(), "");
}

TEST_F(BossTrace, EachOutputWritesTheFileAnew) {
    trace.AddState("");
    trace.Output();
    trace.Output();
    EXPECT_EQ(Written(), "Pos[12.500000 , -3.000000], State[3] Dir[1] at 0.000000 = \r\n");
}

TEST_F(BossTrace, RecordsNothingWithoutARunningBoss) {
    Boss::instance = nullptr;
    trace.AddState("x");
    EXPECT_TRUE(trace.states.empty());
}

TEST_F(BossTrace, TheClockRunsInFrameTimeAndBeginStartsAfresh) {
    for (int i = 0; i < 3; ++i) trace.Update(0.5f);
    trace.AddState("");
    ASSERT_EQ(trace.states.size(), 1u);
    EXPECT_FLOAT_EQ(trace.states[0].time, 1.5f);
    EXPECT_EQ(trace.states[0].pos, (GenericPoint<float>{12.5f, -3}));
    EXPECT_EQ(trace.states[0].state, 3);
    EXPECT_EQ(trace.states[0].dir, 1);
    trace.Begin();
    EXPECT_TRUE(trace.states.empty());
    EXPECT_EQ(trace.totalTime, 0);
    trace.Output();
    EXPECT_EQ(Written(), "");
}

// A label too long for a line is cut, never written past the line's buffer.
TEST_F(BossTrace, ALongLabelIsCutToTheLine) {
    trace.AddState(std::string(1000, 'a'));
    trace.Output();
    EXPECT_EQ(Written().size(), 399u);
}

// The text waits without a line end in the log's pending line; nothing is written.
TEST_F(BossTrace, AFileThatCannotBeMadeIsReportedInTheLog) {
    std::filesystem::create_directory(folder.File("bossdbg.txt"));
    trace.AddState("");
    testkit::LogCapture log;
    trace.Output();
    EXPECT_FALSE(log.Mentions("Cannot save log boss.")) << "no line end yet";
    orvik::outstream out;
    out << "\n";
    EXPECT_TRUE(log.Mentions("Cannot save log boss."));
    EXPECT_EQ(trace.states.size(), 1u);
}

}  // namespace
