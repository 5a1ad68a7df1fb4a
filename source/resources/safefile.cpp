#include "resources/safefile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/dirmanager.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

int failAfter = -1;

// The data must be on the disk before the rename makes it the file.
bool SyncToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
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
    std::filesystem::rename(temporary, target, error);
    if (error) {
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
