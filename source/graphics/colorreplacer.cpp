/*
 * Looks colours up in two maps: replaced flags which colours have an entry in replacements, and
 * Get adds unknown ones as false.
 */
#include "graphics/colorreplacer.h"

void ColorReplacer::AddReplacer(unsigned int from, unsigned int to) {
    replaced[from] = true;
    replacements[from] = to;
}

unsigned int ColorReplacer::Get(unsigned int color) {
    const auto [entry, inserted] = replaced.try_emplace(color, false);
    if (inserted || !entry->second) return color;
    return replacements[color];
}

void ColorReplacer::clear() {
    replaced.clear();
    replacements.clear();
}
