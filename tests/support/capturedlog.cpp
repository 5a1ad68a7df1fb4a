/*
 * Puts a callback in the console's listener slot that files each line into a vector, which Count
 * searches for whole-line matches.
 */
#include "support/capturedlog.h"

#include <algorithm>

#include "core/console.h"

namespace testsupport {

namespace {
const std::string kNotStarted = "[Console:Not started] ";
}

CapturedLog::CapturedLog() {
    Console::GetInstance(false)->listener = [this](const std::string& line) {
        if (line.compare(0, kNotStarted.size(), kNotStarted) == 0)
            lines.push_back(line.substr(kNotStarted.size()));
        else
            lines.push_back(line);
    };
}

// The callback holds this, so a line logged later would write to a destroyed vector.
CapturedLog::~CapturedLog() { Console::GetInstance(false)->listener = nullptr; }

int CapturedLog::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace testsupport
