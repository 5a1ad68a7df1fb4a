#include <algorithm>
#include <cstdio>
#include <fstream>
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

// A name may only write below the target folder: relative, and no ".." part.
bool StaysInside(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return !fs::path(name).has_root_name();
}

bool IsBelow(const fs::path& target, const fs::path& root) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(target, error);
    if (error) return false;
    const auto mismatch = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return mismatch.first == root.end();
}

bool WriteEntry(const fs::path& target, const char* bytes, int size) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes, size);
    out.close();
    return static_cast<bool>(out);
}
}  // namespace

int ListArchive(const fs::path& path, std::FILE* out) {
    ResourceFile archive;
    if (!OpenArchive(archive, path)) return 1;
    for (const std::string& name : archive.ListFiles())
        std::fprintf(out, "%u\t%s\n", archive.GetFileSize(name), name.c_str());
    return 0;
}

int ExtractArchive(const fs::path& path, const fs::path& folder) {
    ResourceFile archive;
    if (!OpenArchive(archive, path)) return 1;
    const std::vector<std::string> names = archive.ListFiles();
    // Every name is checked before anything is written.
    for (const std::string& name : names) {
        if (!StaysInside(name)) {
            std::fprintf(stderr, "krat: refusing [%s]: it would write outside %s\n", name.c_str(),
                         folder.string().c_str());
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
    int status = 0;
    for (const std::string& name : names) {
        if (archive.GetFileSize(name) == 0) {
            std::fprintf(stderr, "krat: skipping [%s]: empty entry\n", name.c_str());
            continue;
        }
        const fs::path target = root / fs::path(name);
        // A link already inside the folder could still lead out of it.
        if (!IsBelow(target, root)) {
            std::fprintf(stderr, "krat: refusing [%s]: it would write outside %s\n", name.c_str(),
                         folder.string().c_str());
            status = 1;
            continue;
        }
        int size = 0;
        char* bytes = archive.GetFileStream(name, size);
        const bool written = bytes != nullptr && WriteEntry(target, bytes, size);
        delete[] bytes;
        if (!written) {
            std::fprintf(stderr, "krat: cannot write [%s]\n", target.string().c_str());
            status = 1;
        }
    }
    return status;
}
