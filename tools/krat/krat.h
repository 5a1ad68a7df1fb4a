#pragma once

#include <cstdio>
#include <filesystem>

// The archive tool's commands; each returns the process's exit status.
// Listings go to `out`; messages go to standard error.
int PackFolder(const std::filesystem::path& output, const std::filesystem::path& folder);
int ListArchive(const std::filesystem::path& archive, std::FILE* out);
int ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& folder);
