#include "support/childprocess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "support/headless.h"

namespace testkit {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

ChildProcess::~ChildProcess() {
    if (pid > 0 && !reaped) Kill();
    if (pipeFd >= 0) close(pipeFd);
}

bool ChildProcess::Start(const std::string& folder, const std::string& program,
                         const std::vector<std::string>& arguments) {
    if (pid > 0) return false;
    const std::string path = "./" + program;
    // Built before the fork: the child only execs.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
        // Dispositions survive exec: a child of a background shell would start with
        // SIGINT ignored, and SDL leaves ignored signals alone.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A group of its own: what the program starts (a script's os.execute) goes with it.
        setpgid(0, 0);
        ChooseHeadlessDrivers();
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    // Also here: the group must exist before any signal is sent to it.
    setpgid(pid, pid);
    pipeFd = fds[0];
    return true;
}

void ChildProcess::Kill() {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    reaped = true;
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
    const auto end = Clock::now() + std::chrono::seconds(guardSeconds);
    while (output.find(text) == std::string::npos) {
        if (pipeFd < 0 || Clock::now() > end) return false;
        ReadSome(100);
    }
    return true;
}

void ChildProcess::CloseOutput() {
    if (pipeFd < 0) return;
    close(pipeFd);
    pipeFd = -1;
}

bool ChildProcess::Signal(int signal) { return pid > 0 && !reaped && kill(pid, signal) == 0; }

bool ChildProcess::Running() const {
    if (pid <= 0 || reaped) return false;
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

int ChildProcess::Wait(int guardSeconds) {
    const auto end = Clock::now() + std::chrono::seconds(guardSeconds);
    while (pid > 0 && !reaped) {
        if (pipeFd >= 0)
            ReadSome(100);
        else
            usleep(10000);
        // Seen ended but not reaped: while it is a zombie its group cannot be another's.
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0) {
            reaped = true;
            return -1;
        }
        if (ended.si_pid == pid) {
            // A process it started may still hold the output pipe open: it goes too,
            // and the rest of the output is read to its end.
            kill(-pid, SIGKILL);
            while (pipeFd >= 0 && Clock::now() < end) ReadSome(100);
            int status = 0;
            waitpid(pid, &status, 0);
            reaped = true;
            return status;
        }
        if (Clock::now() > end) {
            Kill();
            return -1;
        }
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

}  // namespace testkit
