#pragma once

#include <string>

// The one place where a path given by the program becomes the path opened.
class DirManager {
public:
    static std::string AdjustAssetsPath(std::string path) { return path; }
    static std::string AdjustUserPath(std::string path) { return path; }

    // "alias:name" is an archive entry. A drive path ("C:\x", "C:/x") is a plain file on
    // every system alike, so a one-letter alias is never taken for a drive or back.
    static bool IsArchivePath(const std::string& path) {
        return path.find(':') != std::string::npos && !IsDrivePath(path);
    }
    // A rooted path ("/x", "\x" or a drive path) is opened as it is, never under the
    // program's base folder.
    static bool IsAbsolutePath(const std::string& path) {
        return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || IsDrivePath(path);
    }

private:
    static bool IsDrivePath(const std::string& path) {
        const bool letter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
        return letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    }
};
