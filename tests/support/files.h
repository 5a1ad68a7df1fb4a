#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testkit {

// Makes a directory the working directory until the object goes.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& directory);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::string previous;
};

// A fresh folder under the system's temporary folder for one test, removed with
// everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    // The path of a file or folder below this one.
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Writes bytes to a file below the folder, making its folders; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Makes the folder the working directory until it goes (each test case runs in
    // its own process, so this is safe).
    void Enter();

private:
    std::string path;
    std::optional<ScopedCwd> entered;
};

std::string ReadWholeFile(const std::string& path);
// False when the file cannot be written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// The runnable game folder the build lays out, and the source tree; every test
// binary names both at start-up (headless_env.cpp).
std::string GameFolder();
std::string SourceFolder();
// A file the build made from content/, e.g. "data/letras.png".
std::string BuiltContent(const std::string& name);
// A source file of content/, e.g. "data/letras.kratt".
std::string SourceContent(const std::string& name);
// The level files of content/data (the files at its top whose root is a level), each by
// the name the game opens it with, e.g. "tolvanu:wolf.xml", sorted.
std::vector<std::string> ShippedLevels();

}  // namespace testkit
