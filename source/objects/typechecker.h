#pragma once

#include <map>
#include <string>

// Class type ids handed out in order of first use, and one fixed name per class.
// The names are written as GCC's type information spells them ("9MoleNinja",
// "12GenericPointIiE") on every compiler, because logs and scripts compare them.
class Types {
public:
    static Types* GetInstance();

    template <class T>
    static int Get() {
        static const int cnter = typeCounter++;
        static bool registered = false;
        if (!registered) {
            registered = true;
            GetInstance()->Register(cnter, NameOf<T>());
        }
        return cnter;
    }

    // The fixed name of T; made once from the compiler's spelling of the type.
    template <class T>
    static const std::string& NameOf() {
        static const std::string name = MangledName(RawName<T>());
        return name;
    }

    int Register(int id, std::string name);
    std::string getTypeName(int id);

    // Turns a C++ spelling ("GenericPoint<int>", "orvik::outstream") into the
    // length-prefixed form. GCC's back-references for a name used twice in one
    // type ("S_") are not made; no class the engine names has one.
    static std::string MangledName(const std::string& spelled);

    static int typeCounter;
    std::map<int, std::string> idToName;
    std::map<std::string, int> nameToId;

private:
    template <class T>
    static std::string RawName() {
        // GCC: "... [with T = Name]", Clang: "... [T = Name]".
        const std::string pretty = __PRETTY_FUNCTION__;
        const size_t start = pretty.find("T = ");
        if (start == std::string::npos) return pretty;
        size_t end = pretty.find(';', start);
        if (end == std::string::npos) end = pretty.rfind(']');
        return pretty.substr(start + 4, end - start - 4);
    }
};
