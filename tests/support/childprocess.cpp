#include "support/childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

ChildProcess::ChildProcess(const std::string& program, const std::string& argv0, const std::string& workingDir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
        // The test runner may ignore these; the program must get them as a terminal would send them.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (chdir(workingDir.c_str()) != 0) _exit(127);
        execl(program.c_str(), argv0.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    pipeFd = fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (pipeFd >= 0) close(pipeFd);
}

bool ChildProcess::ReadSome(int timeoutMs) {
    if (pipeFd < 0) return false;
    pollfd p{pipeFd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(pipeFd, buffer, sizeof buffer);
    if (n <= 0) {
        close(pipeFd);
        pipeFd = -1;
        return false;
    }
    output.append(buffer, static_cast<size_t>(n));
    return true;
}

bool ChildProcess::WaitForOutput(const std::string& text, int guardSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    while (output.find(text) == std::string::npos) {
        if (pipeFd < 0 || std::chrono::steady_clock::now() > end) return false;
        ReadSome(100);
    }
    return true;
}

void ChildProcess::Signal(int signal) {
    if (pid > 0 && !reaped) kill(pid, signal);
}

int ChildProcess::Wait(int guardSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
    while (pipeFd >= 0 && std::chrono::steady_clock::now() < end) ReadSome(100);
    int status = 0;
    while (pid > 0 && !reaped) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            reaped = true;
            return status;
        }
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            reaped = true;
            return -1;
        }
        usleep(10000);
    }
    return -1;
}

std::vector<std::string> ChildProcess::OutputLines() const { return SplitLines(output); }

std::vector<std::string> SplitLines(const std::string& text, const std::string& separator) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return lines;
}
