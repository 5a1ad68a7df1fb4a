#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// The real program run as a child in its game folder, its output going to a file
// that the test reads. Waits have deadlines so a hung program fails the test
// instead of stalling it; a child still running at the end is killed.
class GameProcess {
public:
    GameProcess();
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // TOLVANU_GAME_DIR, or the game folder of the build the test program belongs to.
    static std::string GameFolder();
    bool Start(const std::string& gameDir, const std::string& program = "tolvanu");
    // True once the output holds the text; false when the child ends first or the deadline passes.
    bool WaitForOutput(const std::string& text, int seconds);
    bool Signal(int signal);
    // The wait status, or -1 when the child did not end in time (it is then killed).
    int WaitForExit(int seconds);
    std::string Output() const;

private:
    pid_t pid = -1;
    std::string outputPath;
};

}  // namespace testsupport
