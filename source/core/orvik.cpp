/*
 * Gathers pieces of text in the console's pending line and sends them on as one line at a line
 * feed; numbers become text first and take the same path. The pending line lives in the Console,
 * so all outstream objects add to the same one.
 */
#include "core/orvik.h"

#include <cstring>

#include "core/console.h"
#include "core/utils.h"

namespace orvik {

outstream& outstream::printme(const char* text) {
    if (text == nullptr || *text == '\0') return *this;
    Console* console = Console::GetInstance(false);
    const char* feed = std::strchr(text, '\n');
    if (feed == nullptr) {
        console->Pend(text, std::strlen(text));
        return *this;
    }
    // With "ab" pending, the text "cd\nef" sends "abcd".
    console->Pend(text, static_cast<size_t>(feed - text));
    console->AddText(console->TakePending(), false);
    return *this;
}

outstream& outstream::printme(int value) { return printme(utils::format("%d", value).c_str()); }
outstream& outstream::printme(unsigned int value) { return printme(utils::format("%u", value).c_str()); }
outstream& outstream::printme(unsigned long value) { return printme(utils::format("%lu", value).c_str()); }
outstream& outstream::printme(unsigned long long value) {
    return printme(utils::format("%llu", value).c_str());
}
outstream& outstream::printme(float value) { return printme(utils::format("%f", value).c_str()); }
outstream& outstream::printme(double value) { return printme(utils::format("%lf", value).c_str()); }

}  // namespace orvik
