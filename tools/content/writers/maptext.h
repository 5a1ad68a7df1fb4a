#pragma once

#include <string>

#include "writers/mapwriter.h"

// The map source text of content/ (described in content/README.md) and its way back
// from a map file, so that `mkcontent dump` of a file and `mkcontent map` of that dump
// give the same bytes.
namespace content {

// Where a source text is wrong: line and column count from 1.
struct TextError {
    int line = 0;
    int column = 0;
    std::string message;
};

// The text's map as a version 1 file's description; false with the first error.
bool ParseMapText(const std::string& text, MapDescription& map, TextError& error);

// Exactly what a map file holds, property by property; false with the reason when the
// layout cannot be read whole (a cut file, an unknown property kind, bytes after it).
bool ReadMapFile(const std::string& bytes, MapDescription& map, std::string& why);

// The source text of a map, legend characters chosen in a fixed order; false with the
// reason when the text cannot say it exactly.
bool PrintMapText(const MapDescription& map, std::string& text, std::string& why);

// The most entries (tiles of all layers, cells and camera entries) a text may describe.
inline constexpr size_t kLargestTextMap = size_t{1} << 24;

}  // namespace content
