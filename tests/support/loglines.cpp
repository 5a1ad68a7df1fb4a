/*
 * Fills the console's listener slot with a closure that cuts the not-started mark off the start of
 * a line and stores the rest. Destruction leaves the slot empty, whatever it held before.
 */
#include "loglines.h"

#include <algorithm>

#include "core/console.h"

LogLines::LogLines() {
    Console::GetInstance(false)->listener = [this](const std::string& line) {
        const std::string mark = "[Console:Not started] ";
        lines.push_back(line.rfind(mark, 0) == 0 ? line.substr(mark.size()) : line);
    };
}

LogLines::~LogLines() { Console::GetInstance(false)->listener = nullptr; }

bool LogLines::Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool LogLines::Mentions(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}
