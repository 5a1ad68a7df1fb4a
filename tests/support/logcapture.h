#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Collects the console's lines while it lives, without the "not started" mark
// that lines carry before the on-screen console begins.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Has(const std::string& line) const;
    int Count(const std::string& line) const;
    const std::vector<std::string>& Lines() const { return lines; }

private:
    std::vector<std::string> lines;
};

}  // namespace testsupport
