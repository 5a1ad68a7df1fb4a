/*
 * Reads words, numbers and lines off the front of a string, decodes little-endian values from byte
 * buffers, and adds small grid, formatting and logging helpers. The string readers change their
 * argument, so text is parsed by calling them in turn on the same string. The byte readers know no
 * buffer length: the caller must make sure that the offset and the width of the value lie inside
 * the data.
 */
#include "core/utils.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "core/orvik.h"

namespace utils {

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
orvik::outstream out;
}  // namespace

std::string methodName(const std::string& name) {
    const size_t colons = name.find("::");
    // The space that ends a return type is sought only before the first "::", so spaces among the
    // arguments do not count.
    const std::string head = colons == std::string::npos ? name : name.substr(0, colons);
    const size_t space = head.rfind(' ');
    const size_t start = space == std::string::npos ? 0 : space + 1;
    size_t paren = name.rfind('(');
    if (paren == std::string::npos || paren < start) paren = name.size();
    return name.substr(start, paren - start);
}

// With skipLeading, "x-12,5" returns -12 and leaves "5": the one character that ends the number is
// removed too. Without it, a first character that is no digit is removed and the result is 0. A
// number that runs to the end of s leaves s unchanged.
int GetNumber(std::string& s, bool skipLeading) {
    long long value = 0;
    bool seenDigit = false;
    bool negative = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            // A minus counts only directly before the first digit.
            if (!seenDigit && i > 0 && s[i - 1] == '-') negative = true;
            seenDigit = true;
            // Saturate rather than overflow; no data file holds such numbers.
            if (value < 1000000000000LL) value = value * 10 + (c - '0');
            continue;
        }
        if (!seenDigit && skipLeading) continue;
        s.erase(0, i + 1);
        break;
    }
    // Clamped before the sign is applied, so the lowest result is -2147483647 and the negation
    // cannot overflow.
    if (value > 2147483647LL) value = 2147483647LL;
    const int result = static_cast<int>(value);
    return negative ? -result : result;
}

// Removes c everywhere, not just at the ends: "a b c" without spaces becomes "abc", and the new
// length 3 is returned.
int TrimString(std::string& s, char c) {
    std::string kept;
    kept.reserve(s.size());
    for (char ch : s)
        if (ch != c) kept += ch;
    s = kept;
    return static_cast<int>(s.size());
}

// Takes ASCII letters only and leaves the character that stopped it: "jump 3" gives "jump" and
// leaves " 3". If s does not start with a letter, the word is empty and s is unchanged.
std::string ReadWord(std::string& s, int, char separator) {
    size_t n = 0;
    while (n < s.size() && IsLetter(s[n]) && s[n] != separator) ++n;
    std::string word = s.substr(0, n);
    s.erase(0, n);
    return word;
}

std::string ReadUntil(std::string& s, std::string delimiter) {
    const size_t at = delimiter.empty() ? std::string::npos : s.find(delimiter);
    // With no delimiter found s keeps its text, whereas the char form below empties it; a loop
    // that runs until s is empty depends on that difference.
    if (at == std::string::npos) return s;
    std::string before = s.substr(0, at);
    s.erase(0, at + delimiter.size());
    return before;
}

std::string ReadUntil(std::string& s, char delimiter) {
    const size_t at = s.find(delimiter);
    if (at == std::string::npos) {
        std::string all = s;
        s.clear();
        return all;
    }
    std::string before = s.substr(0, at);
    s.erase(0, at + 1);
    return before;
}

// Drops the first character and returns the one now in front: "abc" gives 'b' and becomes "bc".
// The result is 0 once nothing is left.
char ReadChar(std::string& s) {
    if (s.empty()) return 0;
    s.erase(0, 1);
    return s.empty() ? 0 : s[0];
}

std::string GetLine(std::string& s) { return ReadUntil(s, '\n'); }

uint8_t GetByte(const char* data, int off) { return static_cast<uint8_t>(data[off]); }
uint8_t GetU8(const char* data, int off) { return static_cast<uint8_t>(data[off]); }

namespace {
uint64_t ReadLittle(const char* data, int off, int bytes) {
    uint64_t value = 0;
    // Goes from the highest byte down: 0x34 0x12 gives 0x12, then 0x1234. The cast to uint8_t
    // stops a negative char from spreading its sign bits.
    for (int b = bytes - 1; b >= 0; --b) value = (value << 8) | static_cast<uint8_t>(data[off + b]);
    return value;
}
}  // namespace

uint16_t GetU16(const char* data, int off) { return static_cast<uint16_t>(ReadLittle(data, off, 2)); }
uint32_t GetU24(const char* data, int off) { return static_cast<uint32_t>(ReadLittle(data, off, 3)); }
uint32_t GetU32(const char* data, int off) { return static_cast<uint32_t>(ReadLittle(data, off, 4)); }
uint64_t GetU64(const char* data, int off) { return ReadLittle(data, off, 8); }

// The offset is advanced first and the width taken off again to read at the old place: GetU16c at
// 4 reads bytes 4 and 5 and leaves 6.
uint8_t GetU8c(const char* data, int& off) { return static_cast<uint8_t>(ReadLittle(data, (off += 1) - 1, 1)); }
uint16_t GetU16c(const char* data, int& off) { return static_cast<uint16_t>(ReadLittle(data, (off += 2) - 2, 2)); }
uint32_t GetU24c(const char* data, int& off) { return static_cast<uint32_t>(ReadLittle(data, (off += 3) - 3, 3)); }
uint32_t GetU32c(const char* data, int& off) { return static_cast<uint32_t>(ReadLittle(data, (off += 4) - 4, 4)); }
uint64_t GetU64c(const char* data, int& off) { return ReadLittle(data, (off += 8) - 8, 8); }

bool IsInLimits(int x, int y, int width, int height) {
    return x >= 0 && x < width && y >= 0 && y < height;
}

// Root mean square of the cell and its neighbours, leaving out those off the grid. In the corner
// of a 2 x 2 grid holding 0, 0, 0 and 2, the sum 4 over 4 cells gives 1; fractions are cut.
unsigned int GetAround(unsigned int** grid, int x, int y, int width, int height) {
    float sum = 0;
    int count = 0;
    for (int row = y - 1; row <= y + 1; ++row)
        for (int column = x - 1; column <= x + 1; ++column) {
            if (!IsInLimits(column, row, width, height)) continue;
            const unsigned int v = grid[row][column];
            sum += static_cast<float>(v * v);
            ++count;
        }
    if (count == 0) return 0;
    return static_cast<unsigned int>(std::sqrt(static_cast<double>(sum) / count));
}

// The conversion in fmt must match T, as snprintf cannot check it.
template <class T>
std::string format(const std::string& fmt, const T& value) {
    char buffer[400];
    if constexpr (std::is_same_v<T, float>)
        std::snprintf(buffer, sizeof buffer, fmt.c_str(), static_cast<double>(value));
    else
        std::snprintf(buffer, sizeof buffer, fmt.c_str(), value);
    return buffer;
}
// The template body is visible only here, so a new type needs a line both here and in the header,
// or linking fails.
template std::string format<int>(const std::string&, const int&);
template std::string format<unsigned int>(const std::string&, const unsigned int&);
template std::string format<unsigned long>(const std::string&, const unsigned long&);
template std::string format<unsigned long long>(const std::string&, const unsigned long long&);
template std::string format<float>(const std::string&, const float&);
template std::string format<double>(const std::string&, const double&);

// Only logs; expander still returns the flattened index.
void WarnCoordinate(int dimension, unsigned int extent, unsigned int index) {
    out.printme("[Warning] Acessing coordinate ");
    out.printme(dimension);
    out.printme(" wich has size of ");
    out.printme(extent);
    out.printme(" and requested position ");
    out.printme(index);
    out.printme("\n");
}

}  // namespace utils
