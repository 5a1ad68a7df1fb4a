#pragma once

#include <cstdint>
#include <string>

#include "resources/bytecursor.h"

// The content writers append little-endian bytes as the game's own files do.
namespace content {

inline void PutU8(std::string& out, unsigned value) { AppendU8(out, value); }
inline void PutU16(std::string& out, unsigned value) { AppendU16(out, value); }
inline void PutU32(std::string& out, std::uint32_t value) { AppendU32(out, value); }

}  // namespace content
