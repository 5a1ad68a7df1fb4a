// The real program, headless, with a "lua/main.lua" of each kind: the script's
// line or its error shows, and the program runs on and closes normally.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/childprocess.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct ProgramCase {
    const char* name;
    const char* script;  // null: the shipped lua/main.lua
    const char* line;    // a line of the output that must appear
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

// A game folder of its own: the build's one, with the program linked in and the
// main script replaced when the case brings one.
void LayOut(const testkit::TempFolder& dir, const char* script) {
    const fs::path from = testkit::GameFolder();
    const fs::path to = dir.Path();
    for (const char* folder : {"engine", "data", "lua"})
        fs::copy(from / folder, to / folder, fs::copy_options::recursive);
    fs::create_directories(to / "saves");
    fs::create_symlink(from / "tolvanu", to / "tolvanu");
    if (script != nullptr) dir.Write("lua/main.lua", script);
}

bool HasLine(const std::string& output, const std::string& line) {
    size_t at = 0;
    while ((at = output.find(line, at)) != std::string::npos) {
        const size_t end = at + line.size();
        if (end == output.size() || output[end] == '\n' || output[end] == '\r') return true;
        at = end;
    }
    return false;
}

class ProgramScriptTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramScriptTest, RunsTheMainScriptAndClosesNormally) {
    const ProgramCase& c = GetParam();
    testkit::TempFolder dir;
    LayOut(dir, c.script);
    testkit::ChildProcess game;
    ASSERT_TRUE(game.Start(dir.Path()));
    ASSERT_TRUE(game.WaitForOutput("Orvik started", 60)) << game.Output();
    ASSERT_TRUE(game.Signal(SIGINT));
    const int status = game.Wait(60);
    const std::string output = game.Output();
    ASSERT_NE(status, -1) << "still running:\n" << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    const std::vector<std::string> expected{"[Startup] Lua started.", c.line, "[lua] Lua started!",
                                            "[Close] Lua is closed.", "[Close] Quit game"};
    size_t from = 0;
    for (const std::string& line : expected) {
        ASSERT_TRUE(HasLine(output, line)) << line << "\n" << output;
        const size_t at = output.find(line, from);
        EXPECT_NE(at, std::string::npos) << "out of order: " << line << "\n" << output;
        if (at != std::string::npos) from = at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainScripts, ProgramScriptTest,
    testing::Values(
        ProgramCase{"Shipped", nullptr, "[Lua]: main.lua ready, intro timer at 25"},
        ProgramCase{"PrintsAndMakesATimer",
                    "local t = Timer()\nt:Set(4)\nt:Start()\ng_console.Print('left ' .. t:Get())\n", "[Lua]: left 4"},
        ProgramCase{"SyntaxError", "g_console.Print(\n", "Lua error: lua/main.lua:2: unexpected symbol near '<eof>'"},
        ProgramCase{"RuntimeError", "local t = Timer()\nt:Nope()\n",
                    "Lua error: lua/main.lua:2: attempt to call method 'Nope' (a nil value)"}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
