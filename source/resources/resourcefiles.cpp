/*
 * Reads an archive's directory once and then hands out entries by name as streams or buffers. Open
 * gets the file through GameFile and keeps its stream as a shared source; ReadDirectory then fills
 * `index` for lookups and `order` for listing. Entry offsets count from headerSize, the end of the
 * directory, so nothing can be fetched before the directory has been read.
 */
#include "resources/resourcefiles.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/utils.h"
#include "resources/gamefile.h"

namespace {
// Four bytes of size, four of offset and one of name length; the name itself follows.
constexpr uint32_t kEntryFixedBytes = 9;

// An in-memory archive's stream owns its copy of the entry: closing frees the copy
// and the record.
int CloseOwnedEntry(SDL_RWops* stream) {
    delete[] reinterpret_cast<char*>(stream->hidden.mem.base);
    SDL_FreeRW(stream);
    return 0;
}
}  // namespace

ResourceFile::ResourceFile(std::string path) { open = Open(path); }

ResourceFile::~ResourceFile() {
    if (open) Close();
    delete[] data;
    index.clear();
}

void ResourceFile::Reset() {
    source.reset();
    delete[] data;
    data = nullptr;
    inMemory = false;
    headerSize = 0;
    fileSize = 0;
    fileCount = 0;
    leftOut = 0;
    index.clear();
    order.clear();
}

bool ResourceFile::Open(std::string path) {
    Reset();
    GameFile file;
    if (!file.Open(path, true)) return false;
    fileSize = static_cast<uint32_t>(file.GetSize());
    data = file.PopCache();
    if (data != nullptr)
        inMemory = true;
    else
        source = std::make_shared<ArchiveSource>(file.TakeStream());
    // The file size and the source must be set by now, as ReadBytes checks and uses both. On
    // failure Reset lets go of the file and clears the count already read.
    if (!ReadDirectory(path)) {
        Reset();
        return false;
    }
    return true;
}

bool ResourceFile::ReadBytes(char* buffer, uint32_t at, uint32_t count) {
    // Added in 64 bits: in 32 bits, 4294967295 + 2 would wrap to 1 and pass the test.
    if (static_cast<uint64_t>(at) + count > fileSize) return false;
    if (inMemory) {
        std::memcpy(buffer, data + at, count);
        return true;
    }
    // A short read counts as failure, so callers never work on a partly filled buffer.
    return source != nullptr && source->ReadAt(at, buffer, count) == count;
}

bool ResourceFile::ReadDirectory(const std::string& path) {
    char fixed[kEntryFixedBytes];
    if (!ReadBytes(fixed, 0, 2)) {
        LogPlain("Archive [%s] is too short to hold a directory.", path);
        return false;
    }
    int at = 0;
    fileCount = utils::GetU16c(fixed, at);

    // Entries are collected before they are checked, because their offsets count from the end of
    // the directory, which is known only after the last name.
    struct Listed {
        std::string name;
        Entry entry;
    };
    std::vector<Listed> listed;
    // A count the file cannot hold must not size the allocation.
    listed.reserve(std::min<size_t>(fileCount, fileSize / kEntryFixedBytes));
    uint32_t position = 2;
    // The length is one byte, so a name has at most 255 characters and fits.
    char name[256];
    for (unsigned int i = 0; i < fileCount; ++i) {
        if (!ReadBytes(fixed, position, kEntryFixedBytes)) {
            LogPlain("Archive [%s] is cut short: its directory runs past the end of the file.",
                     path);
            return false;
        }
        at = 0;
        Listed item;
        item.entry.size = utils::GetU32c(fixed, at);
        item.entry.offset = utils::GetU32c(fixed, at);
        const uint8_t length = utils::GetU8c(fixed, at);
        position += kEntryFixedBytes;
        if (!ReadBytes(name, position, length)) {
            LogPlain("Archive [%s] is cut short: its directory runs past the end of the file.",
                     path);
            return false;
        }
        position += length;
        // A name ends at its first NUL byte.
        item.name.assign(name, strnlen(name, length));
        listed.push_back(std::move(item));
    }
    headerSize = position;

    for (const Listed& item : listed) {
        // With a header of 100, an offset of 50 and a size of 20 the end is 170: a file of 170
        // bytes keeps the entry, one of 169 leaves it out. Empty entries stay whatever their
        // offset, as no bytes are read for them.
        const uint64_t end =
            static_cast<uint64_t>(headerSize) + item.entry.offset + item.entry.size;
        if (item.entry.size > 0 && end > fileSize) {
            LogPlain("Entry [%s] of [%s] lies outside the file; left out.", item.name, path);
            ++leftOut;
            continue;
        }
        // For a repeated name the last entry wins, but the name keeps its first place in `order`
        // and is listed once.
        if (index.insert_or_assign(item.name, item.entry).second) order.push_back(item.name);
    }
    return true;
}

// The pointer leads into `index` and is valid only until the archive is reset or opened again.
const ResourceFile::Entry* ResourceFile::Find(const std::string& name) const {
    const auto found = index.find(name);
    return found == index.end() ? nullptr : &found->second;
}

SDL_RWops* ResourceFile::GetFile(std::string name) {
    const Entry* entry = Find(name);
    // Callers name SDL's error in their lines: it must be this entry's reason.
    if (entry == nullptr) {
        SDL_SetError("No entry [%s] in the archive", name.c_str());
        return nullptr;
    }
    if (entry->size == 0) {
        SDL_SetError("The entry [%s] is empty", name.c_str());
        return nullptr;
    }
    const uint64_t start = static_cast<uint64_t>(headerSize) + entry->offset;
    // Bytes are read when the caller reads them, straight into the caller's buffer.
    if (!inMemory) return OpenEntryStream(source, start, entry->size);
    if (!FitsInMemory(entry->size, "[" + name + "]")) return nullptr;
    char* copy = new char[static_cast<size_t>(entry->size) + 1];
    std::memcpy(copy, data + start, entry->size);
    copy[entry->size] = 0;
    SDL_RWops* stream = SDL_RWFromMem(copy, static_cast<int>(entry->size));
    if (stream == nullptr) {
        delete[] copy;
        return nullptr;
    }
    stream->close = CloseOwnedEntry;
    return stream;
}

// `size` is set as soon as the entry is found, so an empty entry gives 0 and a null stream; for an
// unknown name it is left untouched.
SDL_RWops* ResourceFile::GetFile(std::string name, int& size) {
    const Entry* entry = Find(name);
    if (entry == nullptr) {
        LogPlain("Cannot get file rwop [%s]. Asset not in resource file.", name);
        return nullptr;
    }
    size = static_cast<int>(entry->size);
    return GetFile(name);
}

// The caller frees the buffer with delete[]. It ends in a zero byte that `size` does not count,
// and `size` is written only on success.
char* ResourceFile::GetFileStream(std::string name, int& size) {
    const Entry* entry = Find(name);
    if (entry == nullptr || entry->size == 0) {
        LogPlain("Cannot get file stream from [%s]. Asset not in resource file.", name);
        return nullptr;
    }
    if (!FitsInMemory(entry->size, "[" + name + "]")) return nullptr;
    char* buffer = new char[static_cast<size_t>(entry->size) + 1];
    // The sum cannot pass the file's end, since ReadDirectory kept only non-empty entries that lie
    // inside the file.
    if (!ReadBytes(buffer, headerSize + entry->offset, entry->size)) {
        delete[] buffer;
        return nullptr;
    }
    buffer[entry->size] = 0;
    size = static_cast<int>(entry->size);
    return buffer;
}

// 0 stands for a missing entry as well as an empty one.
unsigned int ResourceFile::GetFileSize(std::string name) {
    const Entry* entry = Find(name);
    return entry == nullptr ? 0 : entry->size;
}

// The caller gets a copy, in directory order and without the entries that were left out.
std::vector<std::string> ResourceFile::ListFiles() { return order; }

void ResourceFile::Close() {
    if (!open) return;
    if (inMemory) {
        delete[] data;
        data = nullptr;
    } else {
        // This gives up only the archive's own share: streams already handed out go on reading,
        // and the file closes with the last of them. `index` stays, so sizes and names can still
        // be asked for.
        source.reset();
    }
    open = false;
}
