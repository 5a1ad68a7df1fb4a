#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs a program in a working directory with its standard output on a pipe.
// Waits are bounded only to keep a broken program from hanging the test run.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::string& argv0, const std::string& workingDir);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads output until it holds the text; false if the program ended or the guard ran out first.
    bool WaitForOutput(const std::string& text, int guardSeconds = 60);
    void Signal(int signal);
    // Reads the rest of the output and reaps the program; the raw wait status, or -1
    // when it had to be killed.
    int Wait(int guardSeconds = 60);

    const std::string& Output() const { return output; }
    std::vector<std::string> OutputLines() const;

private:
    // One read with a time limit; false at end of output or when nothing came.
    bool ReadSome(int timeoutMs);

    pid_t pid = -1;
    int pipeFd = -1;
    bool reaped = false;
    std::string output;
};

// Splits text at line feeds; a last line without one is kept.
std::vector<std::string> SplitLines(const std::string& text, const std::string& separator = "\n");
