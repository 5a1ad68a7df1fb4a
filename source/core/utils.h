#pragma once

#include <cstdint>
#include <string>

// Free helpers the whole engine leans on. The string readers are destructive:
// what they return is removed from the front of the string they are given.
namespace utils {

// "bool ResourceManager::Load(std::string)" -> "ResourceManager::Load"; bare names stay.
std::string methodName(const std::string& name);

int GetNumber(std::string& s, bool skipLeading);
int TrimString(std::string& s, char c);
std::string ReadWord(std::string& s, int unused, char separator);
std::string ReadUntil(std::string& s, std::string delimiter);
std::string ReadUntil(std::string& s, char delimiter);
char ReadChar(std::string& s);
std::string GetLine(std::string& s);

// Little-endian byte getters; the c-forms advance the offset past the value.
uint8_t GetByte(const char* data, int off);
uint8_t GetU8(const char* data, int off);
uint16_t GetU16(const char* data, int off);
uint32_t GetU24(const char* data, int off);
uint32_t GetU32(const char* data, int off);
uint64_t GetU64(const char* data, int off);
uint8_t GetU8c(const char* data, int& off);
uint16_t GetU16c(const char* data, int& off);
uint32_t GetU24c(const char* data, int& off);
uint32_t GetU32c(const char* data, int& off);
uint64_t GetU64c(const char* data, int& off);

bool IsInLimits(int x, int y, int width, int height);
unsigned int GetAround(unsigned int** grid, int x, int y, int width, int height);

// One value through a printf format; the result is cut at 399 characters.
template <class T>
std::string format(const std::string& format, const T& value);
extern template std::string format<int>(const std::string&, const int&);
extern template std::string format<unsigned int>(const std::string&, const unsigned int&);
extern template std::string format<unsigned long>(const std::string&, const unsigned long&);
extern template std::string format<unsigned long long>(const std::string&, const unsigned long long&);
extern template std::string format<float>(const std::string&, const float&);
extern template std::string format<double>(const std::string&, const double&);

// Warns through the log stream when an index is not below its extent.
void WarnCoordinate(int dimension, unsigned int extent, unsigned int index);

// Flattens N indices over extents indexed from 1 (extents[N] is the outermost).
template <int N>
struct expander;

template <>
struct expander<2> {
    template <class J>
    static unsigned int expandAdderess(unsigned int* extents, unsigned int i, const J& j) {
        if (!(i < extents[2])) WarnCoordinate(2, extents[2], i);
        if (!(static_cast<unsigned int>(j) < extents[1]))
            WarnCoordinate(1, extents[1], static_cast<unsigned int>(j));
        return i * extents[1] + static_cast<unsigned int>(j);
    }
};

template <>
struct expander<3> {
    template <class J, class K>
    static unsigned int expandAdderess(unsigned int* extents, unsigned int i, const J& j,
                                       const K& k) {
        if (!(i < extents[3])) WarnCoordinate(3, extents[3], i);
        return i * extents[2] * extents[1] +
               expander<2>::expandAdderess(extents, static_cast<unsigned int>(j), k);
    }
};

}  // namespace utils
