#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testkit {

// The real program run as "./<program>" in a folder, as a player starts it there,
// headless, its standard output on a pipe that the test reads. Waits are bounded
// only to keep a broken program from hanging the test run; a program still
// running at the end is killed, and so is what it started (its process group).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started; the arguments follow the program's path.
    bool Start(const std::string& folder, const std::string& program = "tolvanu",
               const std::vector<std::string>& arguments = {});
    // Reads output until it holds the text; false if the program ended or the guard ran out first.
    bool WaitForOutput(const std::string& text, int guardSeconds = 60);
    bool Signal(int signal);
    // Whether the program still runs; it is left unreaped, so that Wait still tells how it ended.
    bool Running() const;
    // Closes the reading end of the output pipe, as a reader such as "head" does when it
    // has seen enough; the program's later writes then fail.
    void CloseOutput();
    // Reads the rest of the output and reaps the program; the raw wait status, or -1
    // when it had to be killed. What the program started and left running is killed
    // once it has ended, as it may hold the output open.
    int Wait(int guardSeconds = 60);

    const std::string& Output() const { return output; }
    std::vector<std::string> OutputLines() const;

private:
    // One read with a time limit; false at end of output or when nothing came.
    bool ReadSome(int timeoutMs);
    void Kill();

    pid_t pid = -1;
    int pipeFd = -1;
    bool reaped = false;
    std::string output;
};

// Splits text at the separator; a last line without one is kept.
std::vector<std::string> SplitLines(const std::string& text, const std::string& separator = "\n");

}  // namespace testkit
