#pragma once

#include <string>
#include <vector>

// Collects the console's lines while alive, with the "not started" mark removed.
class LogLines {
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    bool Has(const std::string& line) const;
    // True when some line holds the text.
    bool Mentions(const std::string& text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
};
