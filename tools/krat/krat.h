#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// The archive tool's commands; each returns the process's exit status.
// Listings go to `out`; messages go to standard error.
int PackFolder(const std::filesystem::path& output, const std::filesystem::path& folder);
int ListArchive(const std::filesystem::path& archive, std::FILE* out);
int ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& folder);

// The one rule for entry names, so that every name pack writes is one extract takes:
// relative, no ".." part (either slash separates), no control characters. Empty when
// the name is fine, else why not.
std::string NameFault(const std::string& name);

// The name as a listing shows it: control characters and backslashes escaped, so one
// entry is always one line.
std::string EscapedName(const std::string& name);

// A file of its own in the folder of `target`, created exclusively (never through a link)
// and locked while it lives, that replaces the target in one rename when Commit succeeds
// and is removed otherwise. An interrupted run (SIGINT, SIGTERM) removes it too. Until
// Commit it begins with a mark tied to its name, which the sweep looks for.
class AsideFile {
public:
    explicit AsideFile(const std::filesystem::path& target);
    ~AsideFile();
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    // False when no file could be made; the reason is in Error().
    bool Ready() const { return stream != nullptr; }
    // Adds the bytes to the contents; false when they could not be written.
    bool Write(const void* data, size_t size);
    const std::filesystem::path& Path() const { return path; }
    const std::string& Error() const { return error; }
    // Puts the contents' first bytes in place, syncs, renames onto the target while the
    // lock is held, and closes; false (file removed) on failure.
    bool Commit();

private:
    void Discard();

    std::filesystem::path target;
    std::filesystem::path path;
    std::FILE* stream = nullptr;
    // The contents' first bytes, held while the mark takes their place.
    std::string head;
    std::string error;
};

// A name this tool uses for its own files (".krat-<pid>-<random>.part"), which lie in
// their target's folder.
bool IsAsideName(const std::filesystem::path& file);
// Removes the files in the folder that a run killed outright (SIGKILL, a power cut) could
// not remove, those it proves are such a run's asides: a name exactly as the tool writes
// it, this user's regular file, no live run's lock on it (whatever its process space or
// host), no process here of its id, and its first bytes the mark of its name. Never
// `output` itself, and nothing at all when the folder lies within `input`, the folder
// being packed. Each is named on standard error.
void RemoveStaleAsides(const std::filesystem::path& folder, const std::filesystem::path& output,
                       const std::filesystem::path& input);
