#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

// Builds ".krat" bytes in a test, well-formed or deliberately broken.
class ArchiveWriter {
public:
    // An entry whose data follows the previous entry's.
    ArchiveWriter& Add(const std::string& name, const std::string& data);
    // A directory entry with the given size and offset and no data of its own.
    ArchiveWriter& AddRaw(const std::string& name, uint32_t size, uint32_t offset);
    // Writes this count instead of the number of entries.
    ArchiveWriter& SetCount(uint16_t count);

    // Directory size H: 2 + the sum of (9 + name length).
    uint32_t HeaderSize() const;
    std::string Bytes() const;
    bool Save(const std::string& path) const;

private:
    struct Entry {
        std::string name;
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    std::vector<Entry> entries;
    std::string data;
    std::optional<uint16_t> count;
};

}  // namespace testkit
