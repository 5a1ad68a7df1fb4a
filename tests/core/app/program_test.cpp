// The real program, headless: start-up lines in order on standard output and in
// "console.txt", a clean close on SIGINT or SIGTERM, and exit 1 without the engine archive.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/childprocess.h"
#include "support/files.h"
#include "support/logcapture.h"

using testkit::TempFolder;

namespace {

const std::string N = testkit::kNotStarted;

// Copies the game folder, leaving out what `skip` names (relative paths).
void CopyGame(const std::string& to, const std::vector<std::string>& skip) {
    namespace fs = std::filesystem;
    const fs::path from = testkit::GameFolder();
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path relative = fs::relative(entry.path(), from);
        bool skipped = relative == "console.txt";
        for (const std::string& name : skip) skipped = skipped || relative == name;
        if (skipped) continue;
        if (entry.is_directory())
            fs::create_directories(fs::path(to) / relative);
        else
            fs::copy_file(entry.path(), fs::path(to) / relative, fs::copy_options::overwrite_existing);
    }
}

// A pattern is literal text in which '#' stands for one or more digits.
bool Matches(const std::string& line, const std::string& pattern) {
    size_t i = 0;
    for (char p : pattern) {
        if (p == '#') {
            const size_t start = i;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
            if (i == start) return false;
        } else {
            if (i >= line.size() || line[i] != p) return false;
            ++i;
        }
    }
    return i == line.size();
}

// Every pattern matches a whole line, in this order; other lines may lie between.
testing::AssertionResult MatchInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& patterns) {
    size_t at = 0;
    for (const std::string& pattern : patterns) {
        while (at < lines.size() && !Matches(lines[at], pattern)) ++at;
        if (at == lines.size()) return testing::AssertionFailure() << "no line matching " << pattern << " in order";
        ++at;
    }
    return testing::AssertionSuccess();
}

std::vector<std::string> StartUpAndClose() {
    const std::string n = N;
    return {
        n + "[init] Starting...",
        n + "[init] SDL is on!",
        n + "[init] TTF is on!",
        n + "[init] Screen is on!",
        n + "Driver: software",
        n + "Max view: # x #",
        n + "[init] Renderer is on!",
        n + "Compiled with SDL version #.#.#",
        n + "Linked with SDL version #.#.#.",
        n + "SDL_TTF compiled with #.#.#",
        n + "SDL_TTF Linked with #.#.#.",
        n + "Opening input",
        n + "Argument [0]: ./tolvanu",
        n + "Opening audio",
        n + "Threads are disabled.",
        n + "Opening console graphical",
        "[init] Orvik started in #.# seconds",
        "[Close] Closing engine assets",
        "[Close] Closing lua",
        "[Close] Resourcefiles",
        "[Close] Closing screen",
        "[Terminating renderer]...[Done]",
        "[Terminating window]...[Done]",
        "[Close] Closing audio",
        "[Close] Closing OpenAl",
        "[Close] Closing text",
        "[Close] Closing sdl",
        "[Close] Quit game",
    };
}

void RunAndStop(const std::string& dir, int signal) {
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir));
    ASSERT_TRUE(game.WaitForOutput("Orvik started in")) << game.Output();
    game.Signal(signal);
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    const std::vector<std::string> out = game.OutputLines();
    EXPECT_TRUE(MatchInOrder(out, StartUpAndClose())) << game.Output();
    // The job runner starts once and goes at process exit, after the log file has closed.
    std::vector<std::string> plain;
    for (const std::string& line : out) plain.push_back(testkit::WithoutNotStartedMark(line));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "Threads are disabled."), 1) << game.Output();
    EXPECT_TRUE(MatchInOrder(plain, {"[Close] Quit game", "[ThreadPool] Closing threads!", "[ThreadPool] Bye!"}))
        << game.Output();
    EXPECT_EQ(game.Output().find('\r'), std::string::npos) << "standard output ends lines in LF";

    const std::string file = testkit::ReadWholeFile(dir + "/console.txt");
    ASSERT_FALSE(file.empty());
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < file.size(); ++i)
        if (file[i] == '\n') {
            ++lf;
            if (i > 0 && file[i - 1] == '\r') ++crlf;
        }
    EXPECT_EQ(lf, crlf) << "every line of the file ends in CR LF";
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    const std::vector<std::string> fileLines = testkit::SplitLines(file, "\r\n");
    EXPECT_TRUE(MatchInOrder(fileLines, StartUpAndClose())) << file;
    EXPECT_EQ(fileLines.back(), "[Close] Quit game");
    // The file holds the console's lines exactly as standard output shows them.
    std::string missing;
    EXPECT_TRUE(testkit::InOrder(out, fileLines, &missing)) << missing;
}

// Each run uses its own copy of the game folder: other tests start the program
// in the folder itself, and "console.txt" would be shared.
TEST(Program, StartsLogsAndClosesOnSigint) {
    ASSERT_FALSE(testkit::GameFolder().empty());
    TempFolder dir;
    CopyGame(dir.Path(), {});
    RunAndStop(dir.Path(), SIGINT);
}

TEST(Program, ClosesOnSigtermToo) {
    TempFolder dir;
    CopyGame(dir.Path(), {});
    RunAndStop(dir.Path(), SIGTERM);
}

TEST(Program, MissingEngineArchiveExitsOne) {
    TempFolder dir;
    CopyGame(dir.Path(), {"engine/enginedata.krat"});
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string line = N + "[init] engine/enginedata.krat missing!!!";
    const std::vector<std::string> out = game.OutputLines();
    std::string missing;
    EXPECT_TRUE(testkit::InOrder(out, {N + "[init] Renderer is on!", line}, &missing)) << game.Output();
    // Start-up stops there: nothing of the later steps runs.
    EXPECT_EQ(game.Output().find("Compiled with SDL"), std::string::npos);
    const std::string file = testkit::ReadWholeFile(dir.File("console.txt"));
    EXPECT_NE(file.find(line + "\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("Compiled with SDL"), std::string::npos);
    EXPECT_EQ(file.find("Orvik started"), std::string::npos);
}

}  // namespace
