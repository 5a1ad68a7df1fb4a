#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "resources/entrystream.h"

// One opened ".krat" archive: a directory read into a name index at Open, then
// entries handed out one at a time. Layout, little-endian:
//   u16 count, count x { u32 size, u32 offset, u8 L, L name bytes }, data.
// Offsets count from the end of the directory.
class ResourceFile {
public:
    ResourceFile() = default;
    explicit ResourceFile(std::string path);
    ~ResourceFile();
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    bool Open(std::string path);

    // A read stream over the entry's bytes in the archive file, owned by the caller
    // (closing it frees it). It reads nothing until asked and stays valid after
    // the archive is closed or destroyed; see OpenEntryStream.
    SDL_RWops* GetFile(std::string name);
    SDL_RWops* GetFile(std::string name, int& size);
    // A caller-owned buffer (array delete) of size + 1 bytes, the last one NUL.
    char* GetFileStream(std::string name, int& size);
    unsigned int GetFileSize(std::string name);
    // Every name in the index, in the order the directory first gives it.
    std::vector<std::string> ListFiles();
    unsigned short GetFileCount() const { return fileCount; }
    // Directory entries dropped at Open because their data lies outside the file.
    unsigned int LeftOutCount() const { return leftOut; }

    bool IsOpen() const { return open; }
    void Close();

private:
    struct Entry {
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    bool ReadDirectory(const std::string& path);
    bool ReadBytes(char* buffer, uint32_t at, uint32_t count);
    const Entry* Find(const std::string& name) const;
    void Reset();

    // The archive file, kept open while the archive or any of its streams lives.
    std::shared_ptr<ArchiveSource> source;
    bool inMemory = false;
    // Kept wide: a directory past 64 KiB must not wrap onto the wrong offsets.
    uint32_t headerSize = 0;
    bool open = false;
    char* data = nullptr;
    uint32_t fileSize = 0;
    uint16_t fileCount = 0;
    unsigned int leftOut = 0;
    std::unordered_map<std::string, Entry> index;
    std::vector<std::string> order;
};
