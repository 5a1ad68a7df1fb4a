#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Little-endian appenders for the files the game writes.
inline void AppendU8(std::string& bytes, unsigned value) { bytes.push_back(static_cast<char>(value & 0xff)); }
inline void AppendU16(std::string& bytes, unsigned value) {
    AppendU8(bytes, value);
    AppendU8(bytes, value >> 8);
}
inline void AppendU32(std::string& bytes, std::uint32_t value) {
    AppendU16(bytes, value & 0xffff);
    AppendU16(bytes, value >> 16);
}

// A little-endian read cursor over bytes in memory for the game's binary files.
// Reading past the end gives zeros and sets `overran`, so each reader checks its
// sizes in one place: after the record, not at every byte.
class ByteCursor {
public:
    ByteCursor(const unsigned char* data, std::size_t size) : data(data), size(size) {}

    unsigned U8() {
        if (position >= size) {
            overran = true;
            return 0;
        }
        return data[position++];
    }
    unsigned U16() {
        const unsigned low = U8();
        return low | (U8() << 8);
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | (static_cast<std::uint32_t>(U16()) << 16);
    }
    // Up to `count` bytes; fewer when the data ends (and `overran` is set).
    std::string Bytes(std::size_t count) {
        const std::size_t available = Left() < count ? Left() : count;
        std::string text(reinterpret_cast<const char*>(data + position), available);
        position += available;
        if (available < count) overran = true;
        return text;
    }
    void Skip(std::size_t count) {
        if (count > Left()) {
            position = size;
            overran = true;
        } else {
            position += count;
        }
    }

    std::size_t Left() const { return size - position; }
    bool AtEnd() const { return position >= size; }
    std::size_t Position() const { return position; }

    bool overran = false;

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t position = 0;
};
