/*
 * Builds an archive from a folder in two passes. Gather collects the files, sorts them and checks
 * them against the format's limits; Write then puts out the directory and, in the same item order,
 * the data. The directory is written from the sizes Gather recorded, so CopyInto has to deliver
 * exactly that many bytes for each file or the pack fails. All output goes through one AsideFile,
 * committed only when everything was written.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "krat.h"

namespace fs = std::filesystem;

namespace {
// Limits of the format: a 16-bit count and a directory the reader keeps within
// 64 KiB; one byte of name length. The reader serves an archive of at most
// 2^31 - 1 bytes, directory included, though the fields would hold 4 GiB.
constexpr uint64_t kMaxEntries = 65535;
constexpr uint64_t kMaxDirectory = 65535;
constexpr uint64_t kMaxName = 255;
constexpr uint64_t kMaxArchive = 0x7FFFFFFFull;

// One file to pack: the name stored in the archive, the path to read it from, and the size seen by
// Gather, which the directory entry and the later copy both depend on.
struct Item {
    std::string name;
    fs::path source;
    uint64_t size = 0;
};

int Refuse(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "krat: refusing [%s]: %s\n", what.c_str(), why.c_str());
    return 1;
}

// Writes the low byte first whatever the host's byte order: 300 in two bytes becomes 2C 01. Higher
// bytes that do not fit are dropped silently, so callers rely on the limits Gather has checked.
bool PutLittle(AsideFile& out, uint64_t value, int bytes) {
    char buffer[8];
    for (int i = 0; i < bytes; ++i) buffer[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out.Write(buffer, static_cast<size_t>(bytes));
}

// Compares the files themselves, not the spelling of their paths. False when b does not exist yet,
// as with an archive packed for the first time.
bool SamePath(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::exists(b, error) && fs::equivalent(a, b, error);
}

// Every check comes before the first byte is written.
int Gather(const fs::path& output, const fs::path& folder, std::vector<Item>& items) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return Refuse(folder.string(), "not a folder");
    try {
        for (const auto& found : fs::recursive_directory_iterator(folder)) {
            if (!found.is_regular_file()) continue;
            // The archive being replaced, and what this or another run writes beside it.
            if (SamePath(found.path(), output)) continue;
            if (IsAsideName(found.path()) && SamePath(found.path().parent_path(), output.parent_path())) continue;
            Item item;
            item.source = found.path();
            // The generic form has forward slashes on Windows too, so stored names do not depend
            // on the platform.
            item.name = fs::relative(found.path(), folder).generic_string();
            item.size = found.file_size();
            items.push_back(item);
        }
    } catch (const fs::filesystem_error& failure) {
        return Refuse(folder.string(), failure.what());
    }
    // Directory iteration has no fixed order; sorting by name makes the layout repeatable.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.name < b.name; });

    if (items.size() > kMaxEntries)
        return Refuse(folder.string(), std::to_string(items.size()) +
                                           " files; an archive holds at most 65535 entries");
    // Two bytes for the count, then 9 for each entry (size 4, offset 4, name length 1) plus its
    // name. A single 10-byte file "a.txt" gives 2 + 9 + 5 = 16, and an archive of 26 bytes.
    uint64_t directory = 2;
    uint64_t data = 0;
    for (const Item& item : items) {
        if (item.name.size() > kMaxName)
            return Refuse(item.source.string(), "name longer than 255 bytes");
        const std::string fault = NameFault(item.name);
        if (!fault.empty()) return Refuse(EscapedName(item.source.string()), fault);
        if (item.size == 0)
            return Refuse(item.source.string(), "empty file; an archive cannot serve it");
        directory += 9 + item.name.size();
        data += item.size;
    }
    if (directory > kMaxDirectory)
        return Refuse(output.string(), "the directory would take " + std::to_string(directory) +
                                           " bytes; at most 65535 fit");
    // This bound also guarantees that every size and offset fits its 4-byte field.
    if (directory + data > kMaxArchive)
        return Refuse(output.string(), "the archive would take " + std::to_string(directory + data) +
                                           " bytes; the engine reads at most 2147483647 (2 GiB)");
    return 0;
}

// Returns false for either kind of failure; writeFailed is set only when the output is at fault,
// so the caller can tell it from a source that could not be read in full.
bool CopyInto(AsideFile& out, const Item& item, bool& writeFailed) {
    std::ifstream in(item.source, std::ios::binary);
    if (!in) return false;
    std::vector<char> buffer(1 << 16);
    uint64_t copied = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and ends the loop, yet its bytes still count and must
        // be written first.
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        if (!out.Write(buffer.data(), static_cast<size_t>(got))) {
            writeFailed = true;
            return false;
        }
        copied += static_cast<uint64_t>(got);
    }
    // A file that grew or shrank since Gather would shift the data of every later entry away from
    // its recorded offset.
    return copied == item.size;
}

int Write(AsideFile& out, const std::vector<Item>& items, const fs::path& output) {
    bool written = PutLittle(out, items.size(), 2);
    // Offsets count from the start of the data, not of the file: sizes 10 and 4 give offsets 0 and
    // 10.
    uint64_t offset = 0;
    for (const Item& item : items) {
        written = PutLittle(out, item.size, 4) && written;
        written = PutLittle(out, offset, 4) && written;
        written = PutLittle(out, item.name.size(), 1) && written;
        written = out.Write(item.name.data(), item.name.size()) && written;
        offset += item.size;
    }
    if (!written) return Refuse(output.string(), "write failed");
    for (const Item& item : items) {
        bool writeFailed = false;
        if (CopyInto(out, item, writeFailed)) continue;
        if (writeFailed) return Refuse(item.source.string(), "write failed");
        return Refuse(item.source.string(), "changed or unreadable while packing");
    }
    return 0;
}
}  // namespace

int PackFolder(const fs::path& output, const fs::path& folder) {
    std::vector<Item> items;
    int status = Gather(output, folder, items);
    if (status != 0) return status;
    // Runs only once Gather has accepted the folder, so a refused pack removes nothing.
    RemoveStaleAsides(output.parent_path(), output, folder);
    // Written aside and renamed at the end, so a refusal never leaves half an archive.
    AsideFile aside(output);
    if (!aside.Ready()) return Refuse(output.string(), "no file can be made beside it: " + aside.Error());
    status = Write(aside, items, output);
    // After a failed Write, Commit is skipped and the aside goes when it leaves scope, with the
    // target untouched.
    if (status == 0 && !aside.Commit()) status = Refuse(output.string(), aside.Error());
    return status;
}
