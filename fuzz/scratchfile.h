#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

// The readers under test open files by path: each input goes through one file
// per process, rewritten for every run.
inline std::string WriteScratch(const char* extension, const uint8_t* data, size_t size) {
    // Memory-backed when the system has it: a disk write per run would halve the speed.
    static const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                                    ? std::filesystem::path("/dev/shm")
                                                    : std::filesystem::temp_directory_path();
    static const std::string path =
        (folder / ("tolvanu-fuzz-" + std::to_string(getpid()) + extension)).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return path;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}
