#include "resources/safefile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/dirmanager.h"

#ifdef _WIN32
#include <io.h>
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
    std::filesystem::path temporary = target;
    temporary += ".tmp";

    std::FILE* file = std::fopen(temporary.string().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = WriteAll(file, bytes) && SyncToDisk(file);
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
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

bool MakeFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(DirManager::AdjustUserPath(path));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

void FailSafeWritesAfter(int bytes) { failAfter = bytes; }
