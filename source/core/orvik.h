#pragma once

#include <string>

#include "core/geometry.h"

namespace orvik {

// Builds a log line from pieces; the line is sent to the console at the first
// line feed, and whatever follows that line feed in the same call is dropped.
class outstream {
public:
    outstream& printme(const char* text);
    outstream& printme(int value);
    outstream& printme(unsigned int value);
    outstream& printme(unsigned long value);
    // 64 bits on every system: long is 32 bits on Windows.
    outstream& printme(unsigned long long value);
    outstream& printme(float value);
    outstream& printme(double value);
};

inline outstream& operator<<(outstream& out, const char* text) { return out.printme(text); }
inline outstream& operator<<(outstream& out, const std::string& text) { return out.printme(text.c_str()); }
inline outstream& operator<<(outstream& out, int value) { return out.printme(value); }
inline outstream& operator<<(outstream& out, unsigned int value) { return out.printme(value); }
inline outstream& operator<<(outstream& out, unsigned long value) { return out.printme(value); }
inline outstream& operator<<(outstream& out, unsigned long long value) { return out.printme(value); }
inline outstream& operator<<(outstream& out, float value) { return out.printme(value); }
inline outstream& operator<<(outstream& out, double value) { return out.printme(value); }

template <class T>
outstream& operator<<(outstream& out, const GenericPoint<T>& p) {
    out << "(" << p.x << "," << p.y << ")";
    return out;
}

}  // namespace orvik
