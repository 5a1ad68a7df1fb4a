/*
 * Builds the game's text files in memory and hands each back as a string. The rule and palette
 * formats hold only numbers and cannot fail. The lists put names between quotes unescaped, so one
 * unfit name gives up the whole list, not just its entry.
 */
#include "writers/textwriters.h"

#include <charconv>

namespace content {

namespace {
// The shortest text that reads back as the same number.
std::string Decimal(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 hold it. to_chars ignores
    // the locale, so the point stays a dot, and it writes no terminating zero, hence the length
    // from its end pointer.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool FitsValue(const std::string& value) { return value.find_first_of("\">") == std::string::npos; }

// Element names are letters only: the reader stops a name at anything else.
std::optional<std::string> NameList(const char* root, const char* element, const std::vector<std::string>& names) {
    std::string out = std::string("<") + root + ">\n";
    for (const std::string& name : names) {
        if (!FitsValue(name)) return std::nullopt;
        out += std::string("  <") + element + " name=\"" + name + "\"/>\n";
    }
    // No names still give a root element, just without children; an empty optional means only an
    // unfit name.
    return out + "</" + root + ">\n";
}
}  // namespace

std::string RuleFile(const std::vector<TileRule>& rules) {
    std::string out;
    // From 3, to 7, time 0.5 becomes "3=7,0.5;".
    for (const TileRule& rule : rules)
        out += std::to_string(rule.from) + "=" + std::to_string(rule.to) + "," + Decimal(rule.time) + ";\n";
    return out;
}

std::string PaletteFile(const std::array<Colour, 4>& colours) {
    std::string out;
    for (const Colour& colour : colours)
        out +=
            std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue) + "\n";
    return out;
}

std::optional<std::string> InstanceList(const std::vector<InstanceEntry>& entries) {
    std::string out = "<instances>\n";
    for (const InstanceEntry& entry : entries) {
        if (!FitsValue(entry.name)) return std::nullopt;
        out += "  <instance type=\"" + std::to_string(entry.type) + "\" name=\"" + entry.name + "\" count=\"" +
               std::to_string(entry.count) + "\"/>\n";
    }
    return out + "</instances>\n";
}

std::optional<std::string> SpriteList(const std::vector<std::string>& names) {
    return NameList("sprites", "sprite", names);
}

std::optional<std::string> SoundList(const std::vector<std::string>& names) {
    return NameList("sounds", "sound", names);
}

}  // namespace content
