#pragma once

#include <string>
#include <vector>

// Collects every line the console writes to standard output while it lives.
class LineCapture {
public:
    LineCapture();
    ~LineCapture();
    LineCapture(const LineCapture&) = delete;
    LineCapture& operator=(const LineCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(const std::string& line) const;
    // Lines holding the text anywhere.
    int CountHolding(const std::string& text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
};

// True when every expected line occurs in `lines`, in this order (others may lie between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
             std::string* missing);
