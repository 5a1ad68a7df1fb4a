// Files written beside their target and renamed onto it: a reader never sees half a
// file, a link at the target is replaced rather than followed, and an interrupted run
// leaves nothing behind.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>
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

bool Truncate(std::FILE* file, size_t size) {
#ifdef _WIN32
    return _chsize_s(fileno(file), static_cast<__int64>(size)) == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
#endif
}

constexpr char kAsidePrefix[] = ".krat-";
constexpr char kAsideEnd[] = ".part";
constexpr size_t kTagDigits = 16;

// Short and apart from the target's name: a target whose name is already as long as the
// file system allows (255 bytes) still gets an aside. The id is written without leading
// zeros, the tag in 16 lower-case hex digits.
std::string AsideName(std::string& tag) {
    static std::mt19937_64 random(std::random_device{}());
    char digits[32];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    tag = digits;
    return kAsidePrefix + std::to_string(static_cast<int>(getpid())) + "-" + tag + kAsideEnd;
}

// An aside's first bytes while it is written, tied to its name by the tag: the sweep
// removes no file without them, so a user's file that merely bears such a name stays.
// The contents' own first bytes are held meanwhile and go over them at the end.
constexpr char kMarkerText[] = "\0krat aside ";
constexpr size_t kMarkerBytes = sizeof kMarkerText - 1 + kTagDigits + 1;

std::string AsideMarker(const std::string& tag) {
    return std::string(kMarkerText, sizeof kMarkerText - 1) + tag + "\n";
}
}  // namespace

namespace {
// The writer's id and tag of a name exactly as AsideName writes it; false for any other.
bool ParseAsideName(const std::string& name, long long& owner, std::string& tag) {
    const size_t prefix = sizeof kAsidePrefix - 1;
    const size_t end = sizeof kAsideEnd - 1;
    if (name.size() <= prefix + end || name.compare(0, prefix, kAsidePrefix) != 0 ||
        name.compare(name.size() - end, end, kAsideEnd) != 0)
        return false;
    const std::string middle = name.substr(prefix, name.size() - prefix - end);
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10 || middle.size() - dash - 1 != kTagDigits) return false;
    // "0099" is no id the writer writes.
    if (middle[0] == '0') return false;
    owner = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(middle[i]))) return false;
        owner = owner * 10 + (middle[i] - '0');
    }
    for (size_t i = dash + 1; i < middle.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(middle[i])) && (middle[i] < 'a' || middle[i] > 'f')) return false;
    tag = middle.substr(dash + 1);
    return true;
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

// Removes the file when it is provably a dead run's: ours (this user's), its writer's
// lock on it is gone, and it begins with the mark of its name. A run in another process
// space or on another host may carry an id that is free here, so the id alone proves
// nothing; the lock is held from the file's creation to its rename and goes with its
// writer however that ends; the mark is there from the lock to the rename.
bool RemoveIfStale(const fs::path& file, const std::string& tag) {
    const std::string marker = AsideMarker(tag);
    std::string head(kMarkerBytes, '\0');
#ifdef _WIN32
    // Windows lets no one remove a file a live writer holds open.
    {
        std::FILE* in = std::fopen(file.string().c_str(), "rb");
        if (in == nullptr) return false;
        const size_t got = std::fread(head.data(), 1, head.size(), in);
        std::fclose(in);
        if (got != head.size() || head != marker) return false;
    }
    std::error_code removeError;
    return fs::remove(file, removeError);
#else
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    struct stat named {};
    bool removed = false;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) && head == marker) {
        // Still the file that was locked under that name, removed while it is held: a
        // writer that made it just now and waits for its lock sees it gone and makes another.
        if (lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            removed = unlink(file.c_str()) == 0;
    }
    close(fd);
    return removed;
#endif
}

// Whether the folder is the other or lies below it; when that cannot be told, it is
// taken to.
bool WithinFolder(const fs::path& folder, const fs::path& other) {
    std::error_code error;
    const fs::path inner = fs::canonical(folder, error);
    if (error) return true;
    const fs::path outer = fs::canonical(other, error);
    if (error) return true;
    const auto mismatch = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return mismatch.first == outer.end();
}
}  // namespace

void RemoveStaleAsides(const fs::path& folder, const fs::path& output, const fs::path& input) {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    // What lies in the folder being packed is the user's, whatever its name.
    if (WithinFolder(where, input)) return;
    std::error_code error;
    fs::directory_iterator entries(where, error);
    if (error) return;
    std::vector<std::pair<fs::path, std::string>> stale;
    for (const fs::directory_entry& entry : entries) {
        long long owner = -1;
        std::string tag;
        if (!ParseAsideName(entry.path().filename().string(), owner, tag) || owner == static_cast<long long>(getpid()))
            continue;
        // A regular file only: a link or a folder of that name is none of ours.
        std::error_code statusError;
        if (!fs::is_regular_file(entry.symlink_status(statusError)) || ProcessRuns(owner)) continue;
        // The archive being replaced stays until its replacement is ready, whatever its name.
        std::error_code sameError;
        if (entry.path().filename() == output.filename() || fs::equivalent(entry.path(), output, sameError)) continue;
        stale.emplace_back(entry.path(), tag);
    }
    for (const auto& [file, tag] : stale) {
        if (RemoveIfStale(file, tag))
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
    std::string tag;
    for (int attempt = 0; attempt < 16 && stream == nullptr; ++attempt) {
        path = target.parent_path() / AsideName(tag);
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
            const std::string marker = AsideMarker(tag);
            if (std::fwrite(marker.data(), 1, marker.size(), stream) != marker.size() || std::fflush(stream) != 0) {
                error = "write failed";
                Discard();
                break;
            }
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

bool AsideFile::Write(const void* data, size_t size) {
    if (stream == nullptr) return false;
    const char* bytes = static_cast<const char*>(data);
    const size_t held = std::min(size, kMarkerBytes - std::min(head.size(), kMarkerBytes));
    head.append(bytes, held);
    const size_t rest = size - held;
    return rest == 0 || std::fwrite(bytes + held, 1, rest, stream) == rest;
}

bool AsideFile::Commit() {
    if (stream == nullptr) return false;
    // The contents' first bytes go over the mark; shorter contents end where they end.
    bool written = std::ferror(stream) == 0 && std::fseek(stream, 0, SEEK_SET) == 0 &&
                   std::fwrite(head.data(), 1, head.size(), stream) == head.size() && std::fflush(stream) == 0;
    if (written && head.size() < kMarkerBytes) written = Truncate(stream, head.size());
    written = written && Sync(stream);
    std::error_code failure;
#ifdef _WIN32
    // Windows renames no open file, and no lock is held there.
    const bool closed = std::fclose(stream) == 0;
    if (written && closed) fs::rename(path, target, failure);
#else
    // Renamed while the lock is held, so that no sweep takes it between the close and the rename.
    if (written) fs::rename(path, target, failure);
    const bool closed = std::fclose(stream) == 0;
#endif
    stream = nullptr;
    if (!written || !closed || failure) {
        error = !written ? "write failed" : failure ? failure.message() : "closing failed";
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    Forget(path);
    return error.empty();
}
