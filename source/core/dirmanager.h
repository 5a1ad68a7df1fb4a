#pragma once

#include <string>

// The one place where a path given by the program becomes the path opened.
class DirManager {
public:
    static std::string AdjustAssetsPath(std::string path) { return path; }
    static std::string AdjustUserPath(std::string path) { return path; }
};
