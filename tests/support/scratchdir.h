#pragma once

#include <filesystem>
#include <string>

// A fresh folder for one test, removed afterwards. Enter() makes it the working
// directory (each test case runs in its own process, so this is safe).
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    void Enter();
    std::string Path(const std::string& name = "") const;
    // Writes bytes to a file below the folder, making its folders.
    std::string Write(const std::string& name, const std::string& bytes) const;
    static std::string ReadAll(const std::string& path);

private:
    std::filesystem::path root;
    std::filesystem::path previous;
    bool entered = false;
};
