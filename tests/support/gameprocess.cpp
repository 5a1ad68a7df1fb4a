/*
 * Forks and execs a program with its stdout and stderr sent to a temporary file, then polls that
 * file and the child's state. The constructor creates the file, and Start needs it before it will
 * fork. The parent learns of progress by rereading the file and of the end through non-blocking
 * waitpid calls, so both waits can give up at a deadline. pid is positive from a successful Start
 * until WaitForExit collects the child.
 */
#include "support/gameprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);
}  // namespace

GameProcess::GameProcess() {
    char path[] = "/tmp/tolvanu-run-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) {
        close(fd);
        outputPath = path;
    }
}

GameProcess::~GameProcess() {
    // SIGKILL cannot be caught, so the blocking waitpid that reaps the child does not depend on
    // its cooperation.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (!outputPath.empty()) unlink(outputPath.c_str());
}

std::string GameProcess::GameFolder() {
    if (const char* dir = std::getenv("TOLVANU_GAME_DIR")) return dir;
    // Test programs live in <build>/tests, the game folder is <build>/game.
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return "";
    std::string path(exe, static_cast<size_t>(length));
    // Drops the file name, then its folder: /b/tests/run becomes /b/tests, then /b, giving
    // /b/game.
    for (int up = 0; up < 2; ++up) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) return "";
        path.erase(slash);
    }
    return path + "/game";
}

bool GameProcess::Start(const std::string& gameDir, const std::string& program) {
    if (outputPath.empty() || pid > 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Dispositions survive exec: a child of a background shell would start
        // with SIGINT ignored, and SDL leaves ignored signals alone.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        // The signal mask survives exec too, so a signal blocked in the parent would stay pending
        // in the program.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Headless, whatever the caller's environment already chose.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        const int out = open(outputPath.c_str(), O_WRONLY | O_TRUNC);
        if (out < 0 || chdir(gameDir.c_str()) != 0) _exit(126);
        // Both descriptors share one file offset, so output and errors append to each other
        // instead of overwriting.
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        const std::string path = "./" + program;
        execl(path.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails. Start has already returned true in the parent, so the
        // failure shows up as wait status 32512 (127 shifted left by 8). _exit skips the exit
        // handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    return true;
}

std::string GameProcess::Output() const {
    std::ifstream file(outputPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool GameProcess::WaitForOutput(const std::string& text, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (Output().find(text) != std::string::npos) return true;
        if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool GameProcess::Signal(int signalNumber) { return pid > 0 && kill(pid, signalNumber) == 0; }

int GameProcess::WaitForExit(int seconds) {
    if (pid <= 0) return -1;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Forgetting the reaped pid keeps the destructor from signalling a number the system
            // may reuse, and lets Start run again.
            pid = -1;
            return status;
        }
        if (done < 0) return -1;
        std::this_thread::sleep_for(kPoll);
    }
    return -1;
}

}  // namespace testsupport
