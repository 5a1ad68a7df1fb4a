/*
 * Puts a closure in the console's single listener slot and stores each line exactly as it arrives.
 * The destructor empties the slot and restores no earlier listener, so captures of this class do
 * not nest.
 */
#include "support/linecapture.h"

#include <algorithm>

#include "core/console.h"

LineCapture::LineCapture() {
    Console::GetInstance(false)->listener = [this](const std::string& line) { lines.push_back(line); };
}

LineCapture::~LineCapture() { Console::GetInstance(false)->listener = nullptr; }

bool LineCapture::Contains(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int LineCapture::CountHolding(const std::string& text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
             std::string* missing) {
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at] != want) ++at;
        if (at == lines.size()) {
            if (missing != nullptr) *missing = want;
            return false;
        }
        // Steps past the match so one line cannot serve two expected entries: expecting a, a needs
        // two lines of a.
        ++at;
    }
    return true;
}
