/*
 * Swaps functions in and out of the console's single listener slot and builds line captures on
 * that swap. A capture keeps the listener it replaced, forwards each raw line to it and puts it
 * back when destroyed, so nested captures must end in the reverse order of their creation.
 */
#include "support/logcapture.h"

#include <algorithm>
#include <cstdio>

#include "core/console.h"

namespace testkit {

ConsoleListener ListenToConsole(ConsoleListener listener) {
    ConsoleListener& slot = Console::GetInstance(false)->listener;
    ConsoleListener previous = std::move(slot);
    slot = std::move(listener);
    return previous;
}

void EchoConsoleToStderr() {
    ListenToConsole([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

bool HasNotStartedMark(const std::string& line) { return line.rfind(kNotStarted, 0) == 0; }

std::string WithoutNotStartedMark(const std::string& line) {
    // sizeof also counts the literal's closing null, so one less is the length of the mark.
    return HasNotStartedMark(line) ? line.substr(sizeof kNotStarted - 1) : line;
}

LogCapture::LogCapture(ConsoleListener onLine) {
    // The closure reads `covered` when a line arrives, so it sees the listener that this same call
    // returns.
    covered = ListenToConsole([this, onLine = std::move(onLine)](const std::string& line) {
        raw.push_back(line);
        lines.push_back(WithoutNotStartedMark(line));
        if (onLine) onLine(line);
        if (covered) covered(line);
    });
}

LogCapture::~LogCapture() { ListenToConsole(std::move(covered)); }

int LogCapture::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int LogCapture::CountMentions(const std::string& text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    raw.clear();
    lines.clear();
}

bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
             std::string* missing) {
    // The search never goes back: for lines a, b and expected b, a it matches b at 1, then reports
    // a as missing.
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at] != want) ++at;
        if (at == lines.size()) {
            if (missing != nullptr) *missing = want;
            return false;
        }
        ++at;
    }
    return true;
}

}  // namespace testkit
