// Files written beside their target and renamed onto it: a reader never sees half a
// file, a link at the target is replaced rather than followed, and an interrupted run
// leaves nothing behind.
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "krat.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <io.h>
#include <process.h>
#define getpid _getpid
#define unlink _unlink
#define fileno _fileno
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {
// The asides alive now, for the signal handler, which may only use what is
// async-signal-safe: fixed buffers and unlink.
constexpr int kSlots = 4;
constexpr size_t kPathBytes = 4096;
char g_live[kSlots][kPathBytes];
volatile std::sig_atomic_t g_used[kSlots];

extern "C" void RemoveAsidesAndDie(int signal) {
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i] != 0) unlink(g_live[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CatchInterrupts() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : {SIGINT, SIGTERM}) {
        // A run started with the signal ignored keeps ignoring it.
        if (std::signal(signal, RemoveAsidesAndDie) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
}

int Remember(const fs::path& path) {
    const std::string text = path.string();
    if (text.size() >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i] != 0) continue;
        std::memcpy(g_live[i], text.c_str(), text.size() + 1);
        g_used[i] = 1;
        return i;
    }
    return -1;
}

void Forget(const fs::path& path) {
    const std::string text = path.string();
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i] != 0 && text == g_live[i]) g_used[i] = 0;
}

bool Sync(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Locks the new file for as long as this run writes it (the lock goes with the
// process), and tells whether the name still leads to it.
bool HoldLock(std::FILE* file, const fs::path& path) {
#ifdef _WIN32
    (void)file;
    (void)path;
    return true;
#else
    const int fd = fileno(file);
    struct stat opened {};
    struct stat named {};
    if (flock(fd, LOCK_EX) != 0 || fstat(fd, &opened) != 0) return true;
    return lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
#endif
}

constexpr char kAsidePrefix[] = ".krat-";
constexpr char kAsideEnd[] = ".part";

// Short and apart from the target's name: a target whose name is already as long as the
// file system allows (255 bytes) still gets an aside.
std::string AsideName() {
    static std::mt19937_64 random(std::random_device{}());
    char text[64];
    std::snprintf(text, sizeof text, "%s%d-%016llx%s", kAsidePrefix, static_cast<int>(getpid()),
                  static_cast<unsigned long long>(random()), kAsideEnd);
    return text;
}
}  // namespace

namespace {
// The process id of a name exactly as AsideName writes it, else -1.
long long AsideOwner(const std::string& name) {
    const size_t prefix = sizeof kAsidePrefix - 1;
    const size_t end = sizeof kAsideEnd - 1;
    constexpr size_t kRandomDigits = 16;
    if (name.size() <= prefix + end || name.compare(0, prefix, kAsidePrefix) != 0 ||
        name.compare(name.size() - end, end, kAsideEnd) != 0)
        return -1;
    const std::string middle = name.substr(prefix, name.size() - prefix - end);
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10 || middle.size() - dash - 1 != kRandomDigits) return -1;
    long long owner = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(middle[i]))) return -1;
        owner = owner * 10 + (middle[i] - '0');
    }
    for (size_t i = dash + 1; i < middle.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(middle[i])) && (middle[i] < 'a' || middle[i] > 'f')) return -1;
    return owner;
}

// Whether the process still runs; when that cannot be told, it is taken to run.
bool ProcessRuns(long long owner) {
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(owner));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    if (owner <= 0 || owner > 0x7FFFFFFF) return true;
    return kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH;
#endif
}

// Removes the file when it is provably a dead run's: ours (this user's), and its
// writer's lock on it is gone. A run in another process space or on another host may
// carry an id that is free here, so the id alone proves nothing; the lock is held from
// the file's creation to its rename and goes with its writer however that ends.
bool RemoveIfStale(const fs::path& file) {
#ifdef _WIN32
    // Windows lets no one remove a file a live writer holds open.
    std::error_code removeError;
    return fs::remove(file, removeError);
#else
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    struct stat named {};
    bool removed = false;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the file that was locked under that name, removed while it is held: a
        // writer that made it just now and waits for its lock sees it gone and makes another.
        if (lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            removed = unlink(file.c_str()) == 0;
    }
    close(fd);
    return removed;
#endif
}
}  // namespace

void RemoveStaleAsides(const fs::path& folder, const fs::path& output) {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    std::error_code error;
    fs::directory_iterator entries(where, error);
    if (error) return;
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : entries) {
        const long long owner = AsideOwner(entry.path().filename().string());
        if (owner < 0 || owner == static_cast<long long>(getpid())) continue;
        // A regular file only: a link or a folder of that name is none of ours.
        std::error_code statusError;
        if (!fs::is_regular_file(entry.symlink_status(statusError)) || ProcessRuns(owner)) continue;
        // The archive being replaced stays until its replacement is ready, whatever its name.
        std::error_code sameError;
        if (entry.path().filename() == output.filename() || fs::equivalent(entry.path(), output, sameError)) continue;
        stale.push_back(entry.path());
    }
    for (const fs::path& file : stale) {
        if (RemoveIfStale(file))
            std::fprintf(stderr, "krat: removed [%s], left by a pack that no longer runs\n", file.string().c_str());
    }
}

bool IsAsideName(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string prefix = kAsidePrefix;
    const std::string end = kAsideEnd;
    return name.size() > prefix.size() + end.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - end.size(), end.size(), end) == 0;
}

AsideFile::AsideFile(const fs::path& target) : target(target) {
    CatchInterrupts();
    for (int attempt = 0; attempt < 16 && stream == nullptr; ++attempt) {
        path = target.parent_path() / AsideName();
        // Known to the handler before it exists: a signal landing just after the creation
        // would otherwise leave the file behind. The name is our own random one.
        Remember(path);
        // "x": created here or not at all; an existing name (a planted link too) fails.
        stream = std::fopen(path.string().c_str(), "wbx");
        if (stream != nullptr && !HoldLock(stream, path)) {
            // A sweep took it between its creation and the lock: another name.
            std::fclose(stream);
            stream = nullptr;
            Forget(path);
            error = "removed while it was made";
            continue;
        }
        if (stream != nullptr) {
            error.clear();
        } else {
            const int failure = errno;
            Forget(path);
            error = std::strerror(failure);
            if (failure != EEXIST) break;
        }
    }
}

AsideFile::~AsideFile() { Discard(); }

void AsideFile::Discard() {
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    Forget(path);
}

bool AsideFile::Commit() {
    if (stream == nullptr) return false;
    const bool written = std::ferror(stream) == 0 && Sync(stream);
    const bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    std::error_code failure;
    if (written && closed) fs::rename(path, target, failure);
    if (!written || !closed || failure) {
        error = !written ? "write failed" : !closed ? "closing failed" : failure.message();
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    Forget(path);
    return error.empty();
}
