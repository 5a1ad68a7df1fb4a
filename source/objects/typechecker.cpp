#include "objects/typechecker.h"

#include <cctype>

#include "objects/gameobject.h"

int Types::typeCounter = 0;

Types* Types::GetInstance() {
    static Types Singleton;
    return &Singleton;
}

int Types::Register(int id, std::string name) {
    std::string& known = idToName[id];
    if (!known.empty()) return 1;
    known = name;
    nameToId[name] = id;
    return 0;
}

std::string Types::getTypeName(int id) { return idToName[id]; }

bool Types::checkType(GameObject* a, GameObject* b) { return a->typeId == b->typeId; }

bool Types::checkType(GameObject* object, int id) { return object->typeId == id; }

namespace typenames {
namespace {

// Reads a printed C++ type name and writes it as GCC's type information does. Game
// classes are plain names, nested names and templates over numbers, built-in types
// and other classes; anything else is kept length-prefixed as printed.
class Mangler {
public:
    explicit Mangler(std::string_view text) : s(text) {}

    bool Type(std::string& out) {
        Skip();
        std::string base;
        if (!Builtin(base) && !Name(base)) return false;
        Skip();
        while (at < s.size() && s[at] == '*') {
            base = "P" + base;
            ++at;
            Skip();
        }
        out += base;
        return true;
    }

    bool AtEnd() {
        Skip();
        return at == s.size();
    }

private:
    void Skip() {
        while (at < s.size() && s[at] == ' ') ++at;
    }

    bool Builtin(std::string& out) {
        static const std::pair<std::string_view, const char*> kBuiltins[] = {
            {"long long unsigned int", "y"}, {"long long int", "x"}, {"long unsigned int", "m"},
            {"long int", "l"}, {"short unsigned int", "t"}, {"short int", "s"},
            {"unsigned char", "h"}, {"signed char", "a"}, {"unsigned int", "j"},
            {"int", "i"}, {"float", "f"}, {"double", "d"}, {"bool", "b"}, {"char", "c"},
            {"void", "v"}};
        for (const auto& [printed, code] : kBuiltins) {
            if (s.substr(at, printed.size()) != printed) continue;
            const size_t after = at + printed.size();
            if (after < s.size() && (std::isalnum(static_cast<unsigned char>(s[after])) || s[after] == '_'))
                continue;
            at = after;
            out = code;
            return true;
        }
        return false;
    }

    bool Number(std::string& out) {
        size_t end = at;
        const bool negative = end < s.size() && s[end] == '-';
        if (negative) ++end;
        const size_t digits = end;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
        if (end == digits) return false;
        out += "Li" + std::string(negative ? "n" : "") + std::string(s.substr(digits, end - digits)) + "E";
        at = end;
        return true;
    }

    bool Component(std::string& out) {
        for (std::string_view anonymous : {"{anonymous}", "(anonymous namespace)", "`anonymous namespace'"}) {
            if (s.substr(at, anonymous.size()) != anonymous) continue;
            at += anonymous.size();
            out += "12_GLOBAL__N_1";
            return true;
        }
        const size_t start = at;
        while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_')) ++at;
        if (at == start || std::isdigit(static_cast<unsigned char>(s[start]))) return false;
        out += std::to_string(at - start) + std::string(s.substr(start, at - start));
        if (at < s.size() && s[at] == '<') {
            ++at;
            out += "I";
            for (;;) {
                Skip();
                if (!Number(out) && !Type(out)) return false;
                Skip();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < s.size() && s[at] == '>') {
                    ++at;
                    break;
                }
                return false;
            }
            out += "E";
        }
        return true;
    }

    bool Name(std::string& out) {
        std::string parts;
        int count = 0;
        for (;;) {
            if (!Component(parts)) return false;
            ++count;
            if (s.substr(at, 2) != "::") break;
            at += 2;
        }
        out = count > 1 ? "N" + parts + "E" : parts;
        return true;
    }

    std::string_view s;
    size_t at = 0;
};

}  // namespace

std::string Mangle(std::string_view spelled) {
    Mangler mangler(spelled);
    std::string out;
    if (mangler.Type(out) && mangler.AtEnd()) return out;
    return std::to_string(spelled.size()) + std::string(spelled);
}

}  // namespace typenames
