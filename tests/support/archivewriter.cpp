/*
 * Lays out an archive as a directory followed by one block of data. The Add calls only gather
 * entries and bytes; Bytes then writes the count, the directory and the data in that order.
 */
#include "support/archivewriter.h"

#include "support/files.h"

namespace testkit {

namespace {
void PutLittle(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
}  // namespace

ArchiveWriter& ArchiveWriter::Add(const std::string& name, const std::string& bytes) {
    // Taken before the append, so the offset counts from the start of the data block, not of the
    // archive: after a 5-byte first entry the second gets 5.
    entries.push_back(
        {name, static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(data.size())});
    data += bytes;
    return *this;
}

ArchiveWriter& ArchiveWriter::AddRaw(const std::string& name, uint32_t size, uint32_t offset) {
    entries.push_back({name, size, offset});
    return *this;
}

ArchiveWriter& ArchiveWriter::SetCount(uint16_t value) {
    count = value;
    return *this;
}

uint32_t ArchiveWriter::HeaderSize() const {
    uint32_t size = 2;
    // The 9 is size, offset and name length, 4 + 4 + 1; one entry "a.png" makes 2 + 9 + 5 = 16.
    for (const Entry& entry : entries) size += 9 + static_cast<uint32_t>(entry.name.size());
    return size;
}

std::string ArchiveWriter::Bytes() const {
    std::string out;
    PutLittle(out, count.value_or(static_cast<uint16_t>(entries.size())), 2);
    for (const Entry& entry : entries) {
        PutLittle(out, entry.size, 4);
        PutLittle(out, entry.offset, 4);
        PutLittle(out, entry.name.size(), 1);
        out += entry.name;
    }
    return out + data;
}

bool ArchiveWriter::Save(const std::string& path) const { return WriteWholeFile(path, Bytes()); }

}  // namespace testkit
