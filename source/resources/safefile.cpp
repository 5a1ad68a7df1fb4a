#include "resources/safefile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/dirmanager.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

int failAfter = -1;

std::filesystem::path TemporaryOf(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

// Made here or not at all: an existing name fails, a planted link too, so nothing is
// ever written through one. The MinGW build's msvcrt.dll knows no fopen "x"; _O_EXCL
// is in every Windows C library.
std::FILE* CreateExclusive(const std::filesystem::path& path) {
#ifdef _WIN32
    const int handle = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (handle < 0) return nullptr;
    std::FILE* file = _fdopen(handle, "wb");
    if (file == nullptr) _close(handle);
    return file;
#else
    return std::fopen(path.string().c_str(), "wbx");
#endif
}

// The data must be on the disk before the rename makes it the file.
bool SyncToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool WriteAll(std::FILE* file, const std::string& bytes) {
    std::size_t count = bytes.size();
    if (failAfter >= 0 && count > static_cast<std::size_t>(failAfter)) count = static_cast<std::size_t>(failAfter);
    if (std::fwrite(bytes.data(), 1, count, file) != count) return false;
    return count == bytes.size();
}

// Windows' rename refuses an existing target; MoveFileExW replaces it, and writes the
// change through before it returns, as fsync and rename do on Linux.
bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
#endif
}

}  // namespace

bool WriteFileSafely(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target = std::filesystem::path(DirManager::AdjustUserPath(path));
    const std::filesystem::path temporary = TemporaryOf(target);
    std::error_code error;
    // A stale temporary (or a link planted there) goes; removing a link leaves its target.
    std::filesystem::remove(temporary, error);
    std::FILE* file = CreateExclusive(temporary);
    if (file == nullptr) return false;
    const bool written = WriteAll(file, bytes) && SyncToDisk(file);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    if (!Replace(temporary, target)) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

void RemoveLeftoverTemporary(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(TemporaryOf(std::filesystem::path(DirManager::AdjustUserPath(path))), error);
}

void RemoveLeftoverTemporaries(const std::string& folder, const std::string& extension) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::directory_iterator entry(std::filesystem::path(DirManager::AdjustUserPath(folder)), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        // Compared as paths: a name that no narrow string can hold must not throw.
        const std::filesystem::path name = entry->path().filename();
        if (name.extension() == ".tmp" && name.stem().extension() == extension) found.push_back(entry->path());
    }
    // Removed once the listing is done, so that no entry is skipped.
    for (const std::filesystem::path& leftover : found) std::filesystem::remove(leftover, error);
}

bool MakeFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(DirManager::AdjustUserPath(path));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

void FailSafeWritesAfter(int bytes) { failAfter = bytes; }
