#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Collects the console's lines while it lives, without the mark that lines carry
// before the on-screen console begins.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    int Count(const std::string& line) const;
    bool Has(const std::string& line) const { return Count(line) > 0; }
    const std::vector<std::string>& Lines() const { return lines; }
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
};

}  // namespace testsupport
