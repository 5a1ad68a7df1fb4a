#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "krat.h"
#include "resources/resourcefiles.h"

namespace fs = std::filesystem;

namespace {
bool OpenArchive(ResourceFile& archive, const fs::path& path) {
    const std::string text = path.string();
    // The engine reads a path with a colon as "alias:name".
    if (text.find(':') != std::string::npos) {
        std::fprintf(stderr, "krat: [%s]: archive paths cannot hold ':'\n", text.c_str());
        return false;
    }
    if (!archive.Open(text)) {
        std::fprintf(stderr, "krat: cannot read the archive [%s]\n", text.c_str());
        return false;
    }
    return true;
}

bool IsBelow(const fs::path& target, const fs::path& root) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(target, error);
    if (error) return false;
    const auto mismatch = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return mismatch.first == root.end();
}

// Makes the folders of an entry below root one part at a time, following no link: a
// link there, planted or left over, could lead anywhere. False when a part is a link
// or no folder.
bool MakeFolders(const fs::path& root, const fs::path& relative) {
    fs::path at = root;
    for (const fs::path& part : relative) {
        at /= part;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(at, error);
        if (fs::is_symlink(status)) return false;
        if (fs::is_directory(status)) continue;
        if (fs::exists(status) || !fs::create_directory(at, error)) return false;
    }
    return true;
}

// The entry goes to a file of its own and replaces the target only once complete, so
// a full disk leaves no cut file, and a link or hard link at the target is replaced,
// never written through. Copied in pieces, an entry of any size is extracted.
bool WriteEntry(const fs::path& target, SDL_RWops* entry, uint64_t size, std::string& why) {
    AsideFile aside(target);
    if (!aside.Ready()) {
        why = aside.Error();
        return false;
    }
    std::vector<char> piece(1 << 16);
    uint64_t copied = 0;
    size_t got = 0;
    bool writeFailed = false;
    while (!writeFailed && (got = SDL_RWread(entry, piece.data(), 1, piece.size())) > 0) {
        writeFailed = !aside.Write(piece.data(), got);
        copied += got;
    }
    // A short read would leave a cut file: the aside goes instead.
    if (writeFailed || copied != size) {
        why = writeFailed ? "write failed" : "the archive could not be read to the entry's end";
        return false;
    }
    if (aside.Commit()) return true;
    why = aside.Error();
    return false;
}

// Entries the directory names but the reader left out (data outside the file).
int ReportLeftOut(const ResourceFile& archive, const fs::path& path) {
    if (archive.LeftOutCount() == 0) return 0;
    std::fprintf(stderr, "krat: %u entries of [%s] are left out: their data lies outside the file\n",
                 archive.LeftOutCount(), path.string().c_str());
    return 1;
}
}  // namespace

int ListArchive(const fs::path& path, std::FILE* out) {
    ResourceFile archive;
    if (!OpenArchive(archive, path)) return 1;
    for (const std::string& name : archive.ListFiles())
        std::fprintf(out, "%u\t%s\n", archive.GetFileSize(name), EscapedName(name).c_str());
    return ReportLeftOut(archive, path);
}

int ExtractArchive(const fs::path& path, const fs::path& folder) {
    ResourceFile archive;
    if (!OpenArchive(archive, path)) return 1;
    const std::vector<std::string> names = archive.ListFiles();
    // Every name is checked before anything is written.
    for (const std::string& name : names) {
        const std::string fault = NameFault(name);
        if (!fault.empty()) {
            std::fprintf(stderr, "krat: refusing [%s]: %s; nothing is written to %s\n", EscapedName(name).c_str(),
                         fault.c_str(), folder.string().c_str());
            return 1;
        }
    }
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error) {
        std::fprintf(stderr, "krat: cannot use the folder [%s]\n", folder.string().c_str());
        return 1;
    }
    int status = ReportLeftOut(archive, path);
    for (const std::string& name : names) {
        if (archive.GetFileSize(name) == 0) {
            std::fprintf(stderr, "krat: skipping [%s]: empty entry\n", name.c_str());
            continue;
        }
        const fs::path relative = fs::path(name).lexically_normal();
        const fs::path target = root / relative;
        // A link already inside the folder could still lead out of it.
        if (!IsBelow(target.parent_path(), root) || !MakeFolders(root, relative.parent_path())) {
            std::fprintf(stderr, "krat: refusing [%s]: it would write outside %s\n", name.c_str(),
                         folder.string().c_str());
            status = 1;
            continue;
        }
        SDL_RWops* entry = archive.GetFile(name);
        std::string why = "the entry cannot be read";
        const bool written = entry != nullptr && WriteEntry(target, entry, archive.GetFileSize(name), why);
        if (entry != nullptr) SDL_RWclose(entry);
        if (!written) {
            std::fprintf(stderr, "krat: cannot write [%s]: %s\n", target.string().c_str(), why.c_str());
            status = 1;
        }
    }
    return status;
}
