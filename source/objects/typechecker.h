#pragma once

#include <map>
#include <string>
#include <string_view>

class GameObject;

namespace typenames {
// The class name as the compiler prints it in a function signature, e.g.
// "MoleNinja", "GenericPoint<int>" or "{anonymous}::Probe".
template <class T>
constexpr std::string_view Spelled() {
#if defined(_MSC_VER) && !defined(__clang__)
    std::string_view signature = __FUNCSIG__;
    const std::string_view open = "Spelled<";
    const size_t start = signature.find(open) + open.size();
    const size_t end = signature.rfind(">(void)");
    std::string_view name = signature.substr(start, end - start);
    for (std::string_view prefix : {"class ", "struct ", "enum "})
        if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    return name;
#else
    std::string_view signature = __PRETTY_FUNCTION__;
    const std::string_view key = "T = ";
    const size_t start = signature.find(key) + key.size();
    size_t end = signature.find(';', start);
    if (end == std::string_view::npos) end = signature.rfind(']');
    return signature.substr(start, end - start);
#endif
}

// The printed name in the mangled form GCC gives it ("9MoleNinja", "12GenericPointIiE"),
// so that logs and scripts read the same text whatever compiler built the program.
std::string Mangle(std::string_view spelled);
}  // namespace typenames

// Hands every class a small integer id, in the order of first use, and keeps its name.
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

    // The fixed name of T ("9MoleNinja"), made once.
    template <class T>
    static const std::string& NameOf() {
        static const std::string name = typenames::Mangle(typenames::Spelled<T>());
        return name;
    }

    // 1 when the id already has a name (nothing changes), else 0 after recording it.
    int Register(int id, std::string name);
    std::string getTypeName(int id);
    static bool checkType(GameObject* a, GameObject* b);
    static bool checkType(GameObject* object, int id);

    Types() = default;
    ~Types() = default;
    Types(const Types&) = delete;
    Types& operator=(const Types&) = delete;

    std::map<int, std::string> idToName;
    std::map<std::string, int> nameToId;

    static int typeCounter;
};
