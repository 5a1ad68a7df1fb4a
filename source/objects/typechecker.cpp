/*
 * Keeps the table that links class ids to names, and turns a type name as spelled in source into
 * its mangled form. Registration fills two maps in the one shared instance, and lookups by id read
 * the first. Encoding is recursive: Encode peels off pointers and matches builtin types, and
 * leaves other names to EncodeName, which calls Encode again for each template argument.
 */
#include "objects/typechecker.h"

#include <cctype>
#include <utility>
#include <vector>

int Types::typeCounter = 0;

// Built on the first call, so a class may register even while other globals are still being
// initialised.
Types* Types::GetInstance() {
    static Types Singleton;
    return &Singleton;
}

int Types::Register(int id, std::string name) {
    // Indexing creates an empty entry for a new id, and an empty name counts as unregistered. The
    // first non-empty name stays.
    std::string& stored = idToName[id];
    if (!stored.empty()) return 1;
    stored = name;
    nameToId[name] = id;
    return 0;
}

// An unknown id yields an empty string and leaves an empty entry behind, which a later Register
// can still fill.
std::string Types::getTypeName(int id) { return idToName[id]; }

namespace {

const std::vector<std::pair<std::string, std::string>>& BuiltinCodes() {
    static const std::vector<std::pair<std::string, std::string>> codes = {
        {"unsigned long long", "y"}, {"long long unsigned int", "y"}, {"long long int", "x"},
        {"long long", "x"},          {"unsigned long", "m"},          {"long unsigned int", "m"},
        {"long int", "l"},           {"long", "l"},                   {"unsigned short", "t"},
        {"short unsigned int", "t"}, {"short int", "s"},              {"short", "s"},
        {"unsigned int", "j"},       {"unsigned char", "h"},          {"signed char", "a"},
        {"long double", "e"},        {"unsigned", "j"},               {"void", "v"},
        {"bool", "b"},               {"char", "c"},                   {"int", "i"},
        {"float", "f"},              {"double", "d"},
    };
    return codes;
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Splits "a, b<c, d>, e" at the commas of the outer level.
std::vector<std::string> SplitArguments(const std::string& list) {
    std::vector<std::string> parts;
    int depth = 0;
    size_t from = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '<') ++depth;
        if (list[i] == '>') --depth;
        // Commas inside nested angle brackets have depth above 0 and stay within their part.
        if (list[i] == ',' && depth == 0) {
            parts.push_back(Trim(list.substr(from, i - from)));
            from = i + 1;
        }
    }
    parts.push_back(Trim(list.substr(from)));
    return parts;
}

std::string Encode(const std::string& spelled);

std::string EncodeName(const std::string& spelled) {
    // Template arguments belong to the last name part.
    std::string head = spelled;
    std::string arguments;
    const size_t open = spelled.find('<');
    if (open != std::string::npos) {
        head = Trim(spelled.substr(0, open));
        // The last closing bracket is taken, so nested argument lists stay whole.
        const size_t close = spelled.rfind('>');
        arguments = "I";
        for (const std::string& part : SplitArguments(spelled.substr(open + 1, close - open - 1)))
            arguments += Encode(part);
        arguments += "E";
    }
    std::vector<std::string> names;
    size_t from = 0;
    for (size_t at = head.find("::"); at != std::string::npos; at = head.find("::", from)) {
        names.push_back(head.substr(from, at - from));
        from = at + 2;
    }
    names.push_back(head.substr(from));
    std::string out;
    for (const std::string& name : names) out += std::to_string(name.size()) + name;
    // A qualified name is wrapped in N...E with its arguments inside: "A::B<int*>" gives
    // "N1A1BIPiEE".
    if (names.size() > 1) return "N" + out + arguments + "E";
    return out + arguments;
}

std::string Encode(const std::string& spelled) {
    const std::string text = Trim(spelled);
    // Pointers come off from the right, one per call: "int**" becomes "PPi".
    if (!text.empty() && text.back() == '*') return "P" + Encode(text.substr(0, text.size() - 1));
    for (const auto& [name, code] : BuiltinCodes())
        if (text == name) return code;
    return EncodeName(text);
}

}  // namespace

std::string Types::MangledName(const std::string& spelled) { return Encode(spelled); }
