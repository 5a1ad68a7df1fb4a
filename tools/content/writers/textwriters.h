#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The game's small text files, written as its readers take them.
namespace content {

// One tile animation rule: tile `from` becomes `to` after `time` frame-time units.
struct TileRule {
    int from = 0;
    int to = 0;
    double time = 0;
};

// "from=to,time;" lines, each ended by a line feed (the reader drops text after the last one).
std::string RuleFile(const std::vector<TileRule>& rules);

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Four "r,g,b" lines, darkest shade first: one comma inside a colour, as the reader counts.
std::string PaletteFile(const std::array<Colour, 4>& colours);

// An entry of a level's instance list: type 1 a creature class, 2 a block class.
struct InstanceEntry {
    std::string name;
    int type = 1;
    int count = 0;
};

// The XML lists a level names; every child of the root is one entry. Empty when a
// name holds '"' or '>', which the engine's XML reader cannot take in a value.
std::optional<std::string> InstanceList(const std::vector<InstanceEntry>& entries);
std::optional<std::string> SpriteList(const std::vector<std::string>& names);
std::optional<std::string> SoundList(const std::vector<std::string>& names);

}  // namespace content
