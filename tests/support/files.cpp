/*
 * Handles the folders and files that tests work with. ScopedCwd swaps the working directory and
 * later puts the old one back; TempFolder holds one once Enter is called, so that its folder is
 * left before it is deleted. The content paths come from two environment variables, with relative
 * fallbacks that resolve against the working directory of the moment. ShippedLevels reads the
 * source XML files through them and keeps those whose root is a level.
 */
#include "support/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>

#include "resources/xml.h"

namespace testkit {

namespace fs = std::filesystem;

ScopedCwd::ScopedCwd(const std::string& directory) : previous(fs::current_path().string()) {
    fs::current_path(directory);
}

ScopedCwd::~ScopedCwd() {
    // With an error code a failed change does not throw, which in a destructor would end the
    // program.
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

// A random name that nobody has yet: creating the folder is the test, so two cases
// side by side never share one (Windows has no mkdtemp).
TempFolder::TempFolder() {
    std::random_device seed;
    std::mt19937_64 draw(seed());
    const fs::path temporary = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "tolvanu-test-%012llx",
                      static_cast<unsigned long long>(draw() & 0xFFFFFFFFFFFFull));
        std::error_code error;
        // This is false both for a name already taken and for a failure reported in the error
        // code; either way another name is drawn, up to 100 times.
        if (fs::create_directory(temporary / name, error)) {
            path = (temporary / name).generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot make a folder under " + temporary.string());
}

TempFolder::~TempFolder() {
    entered.reset();  // out of the folder before it goes
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
    const std::string target = File(name);
    fs::create_directories(fs::path(target).parent_path());
    WriteWholeFile(target, bytes);
    return target;
}

void TempFolder::Enter() {
    // A second call changes nothing, so the directory to return to stays the one from before the
    // first.
    if (!entered) entered.emplace(path);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a failed last write still shows in the result.
    file.close();
    return static_cast<bool>(file);
}

bool FileExists(const std::string& path) { return fs::exists(path); }

std::string GameFolder() {
    const char* game = std::getenv("TOLVANU_GAME_DIR");
    return game != nullptr ? game : "../game";
}

std::string SourceFolder() {
    const char* source = std::getenv("TOLVANU_SOURCE_DIR");
    return source != nullptr ? source : "..";
}

std::string BuiltContent(const std::string& name) { return GameFolder() + "/../content/" + name; }

std::string SourceContent(const std::string& name) { return SourceFolder() + "/content/" + name; }

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> levels;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(SourceContent("data"))) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        std::unique_ptr<XmlNode> root(Xml::ParseText(ReadWholeFile(entry.path().string())));
        if (root != nullptr && root->name == "level") levels.push_back("tolvanu:" + entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting makes the list repeatable.
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace testkit
