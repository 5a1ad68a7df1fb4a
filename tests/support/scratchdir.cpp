/*
 * Creates a folder under the system's temporary directory, writes and reads test files there, and
 * on destruction leaves the folder before deleting it with its contents.
 */
#include "scratchdir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    static std::atomic<int> serial{0};
    // The process id separates tests running at once and the serial separates folders within one
    // process: the first in process 1234 is tolvanu-test-1234-0.
    root = fs::temp_directory_path() /
           ("tolvanu-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(root);
    fs::create_directories(root);
}

ScratchDir::~ScratchDir() {
    std::error_code error;
    if (entered) fs::current_path(previous, error);
    fs::remove_all(root, error);
}

void ScratchDir::Enter() {
    // Saved on the first call only, since a repeated call could store root itself, which the
    // destructor removes.
    if (!entered) previous = fs::current_path();
    fs::current_path(root);
    entered = true;
}

std::string ScratchDir::Path(const std::string& name) const {
    return name.empty() ? root.string() : (root / name).string();
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    const fs::path target = root / name;
    fs::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target.string();
}

std::string ScratchDir::ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
