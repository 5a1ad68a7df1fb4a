/*
 * Gives a test a fresh directory and a temporary working directory, each undone by its destructor,
 * plus whole-file helpers that keep bytes unchanged.
 */
#include "support/tempdir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TempDir::TempDir() {
    const std::string base = std::filesystem::temp_directory_path().string() + "/tolvanu-test-XXXXXX";
    // mkdtemp overwrites the trailing X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = name.data();
}

TempDir::~TempDir() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

ScopedCwd::ScopedCwd(const std::string& directory) {
    previous = std::filesystem::current_path().string();
    std::filesystem::current_path(directory);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A file that can't be opened yields an empty string, just as an empty one does.
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
