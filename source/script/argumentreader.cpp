#include "script/argumentreader.h"

#include "core/console.h"

namespace adapter_detail {

void WarnCount(const char* tag, bool tooMuch, const std::string& name, int expected, int got) {
    const std::string format =
        std::string(tag) + (tooMuch ? "Too much" : "Too few") + " arguments on function %s. Expected %d got %d";
    LogTagged("operator()", format.c_str(), name, expected, got);
}

}  // namespace adapter_detail
