/*
 * Decides whether an entry name may be used and renders names for printing. Both rest on one test
 * for control characters, bytes below 0x20 and 0x7F, so bytes from 0x80 up, as in UTF-8 names, are
 * kept as they are.
 */
#include <cstdio>

#include "krat.h"

namespace {
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
}  // namespace

std::string NameFault(const std::string& name) {
    if (name.empty()) return "empty name";
    for (unsigned char c : name)
        if (IsControl(c)) return "the name holds a control character";
    // Either slash separates parts: the engine runs on Windows too.
    if (name[0] == '/' || name[0] == '\\') return "the name is absolute";
    size_t start = 0;
    // Looks at each part between slashes, the last one included: "a\..\b" is refused for its
    // middle part, while "a..b" is a single part and passes.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return "the name leads out of its folder";
        start = end + 1;
    }
    // Catches a Windows drive such as "C:x", which has no leading slash.
    if (std::filesystem::path(name).has_root_name()) return "the name is absolute";
    return "";
}

std::string EscapedName(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
        switch (c) {
            case '\\': shown += "\\\\"; break;
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            case '\t': shown += "\\t"; break;
            default:
                if (IsControl(c)) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\x%02X", c);
                    shown += code;
                } else {
                    shown += static_cast<char>(c);
                }
        }
    }
    return shown;
}
