// The log console: where a line goes before and after Begin, the file's line
// ends, the backlog, scrolling and the 399-character cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/screenconsole.h"
#include "support/files.h"

namespace {

// Put before lines on the output and in the file until Begin; the screen backlog uses the shorter
// "[N.S] " instead.
const std::string kMark = "[Console:Not started] ";

class ConsoleFile : public testing::Test {
protected:
    // Builds a console with a log file, screen lines and a listener that collects the output in
    // out. It does not call Begin, so each case chooses which lines come before the start.
    Console& Make(int lines = 25) {
        console = std::make_unique<Console>(lines, 300, dir.File("log.txt"));
        console->SetScreen(std::make_unique<ScreenConsole>());
        console->listener = [this](const std::string& line) { out.push_back(line); };
        return *console;
    }
    // Closes the log before reading it, so the text is complete and carries no closing line. Later
    // lines no longer reach the file, so call this last.
    std::string File() {
        console->CloseOutput();
        return testkit::ReadWholeFile(dir.File("log.txt"));
    }

    // Declared before console and so destroyed after it: a console that is still open can write
    // its closing line while the folder exists.
    testkit::TempFolder dir;
    std::unique_ptr<Console> console;
    std::vector<std::string> out;
};

TEST_F(ConsoleFile, LineBeforeBeginIsMarkedOnOutputAndFileAndKeptForTheScreen) {
    Console& c = Make();
    EXPECT_TRUE(c.AddText("hello", false));
    EXPECT_EQ(out, std::vector<std::string>{kMark + "hello"});
    ASSERT_EQ(c.Backlog().size(), 1u);
    EXPECT_EQ(c.Backlog()[0], "[N.S] hello");
    c.Begin();
    EXPECT_TRUE(c.Backlog().empty());
    EXPECT_EQ(c.LineText(0), "[N.S] hello");
    EXPECT_EQ(c.UsedLines(), 1);
    EXPECT_EQ(out.size(), 1u) << "the backlog is replayed on screen only";
    EXPECT_EQ(File(), kMark + "hello\r\n");
}

TEST_F(ConsoleFile, LineAfterBeginGoesEverywhereUnmarked) {
    Console& c = Make();
    c.Begin();
    EXPECT_TRUE(c.AddText("after", false));
    EXPECT_EQ(out, std::vector<std::string>{"after"});
    EXPECT_EQ(c.LineText(0), "after");
    EXPECT_EQ(File(), "after\r\n");
}

TEST_F(ConsoleFile, SilentLineIsLostBeforeBeginAndScreenOnlyAfter) {
    Console& c = Make();
    // The silent flag rules out the output and the file, and before Begin there is no backlog
    // entry either, so the line reaches nothing and the call answers false.
    EXPECT_FALSE(c.AddText("quiet", true));
    EXPECT_TRUE(c.Backlog().empty());
    c.Begin();
    EXPECT_EQ(c.UsedLines(), 0);
    EXPECT_TRUE(c.AddText("screen only", true));
    EXPECT_EQ(c.LineText(0), "screen only");
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(File(), "");
}

TEST_F(ConsoleFile, TwentySixthLineScrollsTheScreenByOne) {
    Console& c = Make(25);
    c.Begin();
    for (int i = 1; i <= 25; ++i) c.AddText("L" + std::to_string(i), false);
    EXPECT_EQ(c.LineText(0), "L1");
    EXPECT_EQ(c.LineText(24), "L25");
    // The screen is full at 25 lines, so each one moves up a row: L2 takes row 0, L1 is gone and
    // the count stays at 25.
    c.AddText("L26", false);
    EXPECT_EQ(c.UsedLines(), 25);
    EXPECT_EQ(c.LineText(0), "L2");
    EXPECT_EQ(c.LineText(23), "L25");
    EXPECT_EQ(c.LineText(24), "L26");
}

TEST_F(ConsoleFile, LongBacklogShowsItsLastLines) {
    Console& c = Make(3);
    // With room for three lines the oldest are dropped as new ones arrive, leaving L3 to L5 for
    // Begin to replay.
    for (int i = 1; i <= 5; ++i) c.AddText("L" + std::to_string(i), false);
    EXPECT_EQ(c.Backlog().size(), 3u) << "only what the screen can show is kept";
    c.Begin();
    EXPECT_EQ(c.LineText(0), "[N.S] L3");
    EXPECT_EQ(c.LineText(2), "[N.S] L5");
}

TEST_F(ConsoleFile, EveryLineEndsInCrLfInTheFileAndNothingAfterCloseOutput) {
    Console& c = Make();
    c.AddText("one", false);
    c.Begin();
    c.AddText("two", false);
    c.AddText("three", false);
    c.CloseOutput();
    c.AddText("late", false);
    EXPECT_EQ(testkit::ReadWholeFile(dir.File("log.txt")), kMark + "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(out.back(), "late") << "standard output still gets lines";
}

TEST_F(ConsoleFile, DestroyedWhileOpenWritesTheClosingLine) {
    Make().AddText("x", false);
    // Destruction without CloseOutput adds the closing line, which ends in a bare line feed unlike
    // the logged lines.
    console.reset();
    EXPECT_EQ(testkit::ReadWholeFile(dir.File("log.txt")), kMark + "x\r\nEngine closed\n");
}

TEST_F(ConsoleFile, FileThatCannotBeOpenedIsReportedAtBegin) {
    Console c(25, 300, dir.File("no/such/dir/log.txt"));
    std::vector<std::string> lines;
    c.listener = [&](const std::string& line) { lines.push_back(line); };
    c.AddText("still logged", false);
    // The failed opening is reported only here, after the early line was already given to the
    // listener. A second Begin must not repeat the report.
    c.Begin();
    EXPECT_EQ(lines, (std::vector<std::string>{kMark + "still logged", "Failed to openwrite the file"}));
    c.Begin();
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(ConsoleFile, WithoutScreenLinesBeginStartsOnlyTheLog) {
    Console c(25, 300, "");
    c.AddText("before", false);
    // Begin empties the backlog even with no screen to show it on. From then on a silent line is
    // accepted and answers true, although there is no row to hold it.
    c.Begin();
    EXPECT_TRUE(c.IsStarted());
    EXPECT_TRUE(c.Backlog().empty());
    EXPECT_TRUE(c.AddText("after", true));
    EXPECT_EQ(c.UsedLines(), 0);
    EXPECT_EQ(c.LineText(0), "");
}

TEST_F(ConsoleFile, ScreenLinesGivenAfterBeginShowTheNextLine) {
    Console c(3, 300, "");
    c.Begin();
    c.SetScreen(std::make_unique<ScreenConsole>());
    c.AddText("late lines", false);
    EXPECT_EQ(c.LineText(0), "late lines");
    EXPECT_EQ(c.UsedLines(), 1);
}

TEST_F(ConsoleFile, InstalledScreenLinesAreMadeWhenAConsoleBegins) {
    ScreenConsole::Install();
    Console c(3, 300, "");
    c.AddText("early", false);
    c.Begin();
    // The maker is static and would give screen lines to later consoles too. It can be cleared
    // only after Begin, which is what calls it.
    Console::makeScreen = nullptr;
    EXPECT_EQ(c.LineText(0), "[N.S] early");
    EXPECT_EQ(c.UsedLines(), 1);
}

// The length of the text passed in and how many of its characters should come out.
struct CutCase {
    size_t length;
    size_t kept;
};

class ConsoleCut : public testing::TestWithParam<CutCase> {};

TEST_P(ConsoleCut, FormattedLineIsCutAt399) {
    Console c(25, 300, "");
    std::vector<std::string> lines;
    c.listener = [&](const std::string& line) { lines.push_back(line); };
    c.Begin();
    // The text goes in as an argument to "%s", so it is the formatted result that gets cut, not
    // the format.
    c.AddText("%s", std::string(GetParam().length, 'a'));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(GetParam().kept, 'a'));
}

// Rows sit on both sides of the limit: 399 passes whole and 400 loses one character. 5000 shows
// that a far longer line is cut too, without spilling into a second one.
INSTANTIATE_TEST_SUITE_P(Lengths, ConsoleCut,
                         testing::Values(CutCase{0, 0}, CutCase{1, 1}, CutCase{398, 398}, CutCase{399, 399},
                                         CutCase{400, 399}, CutCase{5000, 399}));

TEST(ConsoleFormat, ArgumentListsInUse) {
    Console c(25, 300, "");
    std::vector<std::string> lines;
    c.listener = [&](const std::string& line) { lines.push_back(line); };
    c.Begin();
    // A std::string is accepted for %s beside plain C strings. A lone bool after the text, as in
    // the other cases, is the silent flag and not a value to format.
    c.AddText("[%s] %s", std::string("Load"), "archive opened");
    c.AddText("count %d", 42);
    c.AddText("%s/%s:%d", "file.cpp", "Func", 88);
    c.AddText("Argument: %s", std::string("./tolvanu"));
    c.AddText("100% plain");  // no arguments: not a format
    EXPECT_EQ(lines, (std::vector<std::string>{"[Load] archive opened", "count 42", "file.cpp/Func:88",
                                               "Argument: ./tolvanu", "100% plain"}));
}

TEST(ConsoleSingleton, LogFileIsRecreatedAtStart) {
    testkit::TempFolder dir;
    // The log name is relative, so the working directory must change before GetInstance creates
    // the file. The old content has to vanish rather than be appended to.
    testkit::ScopedCwd cwd(dir.Path());
    testkit::WriteWholeFile("console.txt", "old run\r\n");
    Console* console = Console::GetInstance(true);
    console->AddText("new run", false);
    console->CloseOutput();
    EXPECT_EQ(testkit::ReadWholeFile("console.txt"), kMark + "new run\r\n");
}

// Relies on each case starting in a fresh process: an instance left by the case above would
// already have its file, and the false here would come too late.
TEST(ConsoleSingleton, FirstCallDecidesThereIsNoFile) {
    testkit::TempFolder dir;
    testkit::ScopedCwd cwd(dir.Path());
    Console::GetInstance(false);
    Console* console = Console::GetInstance(true);
    console->AddText("line", false);
    EXPECT_FALSE(testkit::FileExists("console.txt"));
}

}  // namespace
