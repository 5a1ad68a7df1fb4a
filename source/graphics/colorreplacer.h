#pragma once

#include <cstdint>
#include <map>

// A colour-to-colour table applied to every pixel of an image as it loads. Colours
// are packed words r + g*256 + b*65536 + a*16777216; alpha is part of the colour.
class ColorReplacer {
public:
    ColorReplacer() = default;
    ColorReplacer(const ColorReplacer&) = default;
    ColorReplacer& operator=(const ColorReplacer&) = default;
    ~ColorReplacer() = default;

    // A later call for the same colour overwrites the earlier replacement.
    void AddReplacer(unsigned int from, unsigned int to);
    // The replacement, or the colour itself; every colour asked for is recorded.
    unsigned int Get(unsigned int color);
    void clear();

    std::map<unsigned int, bool> replaced;
    std::map<unsigned int, unsigned int> replacements;
};
