#pragma once

#include <cstdint>
#include <string>

// Little-endian byte appenders for the binary files the content writers make.
namespace content {

inline void PutU8(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xff)); }
inline void PutU16(std::string& out, unsigned value) {
    PutU8(out, value);
    PutU8(out, value >> 8);
}
inline void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xffff);
    PutU16(out, value >> 16);
}

} // namespace content
