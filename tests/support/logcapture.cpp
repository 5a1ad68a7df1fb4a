#include "support/logcapture.h"

#include <algorithm>

#include "core/console.h"

namespace testsupport {

namespace {
const std::string kNotStarted = "[Console:Not started] ";
}

LogCapture::LogCapture() {
    Console::GetInstance(false)->listener = [this](const std::string& line) {
        if (line.rfind(kNotStarted, 0) == 0)
            lines.push_back(line.substr(kNotStarted.size()));
        else
            lines.push_back(line);
    };
}

LogCapture::~LogCapture() { Console::GetInstance(false)->listener = nullptr; }

bool LogCapture::Has(const std::string& line) const { return Count(line) > 0; }

int LogCapture::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace testsupport
