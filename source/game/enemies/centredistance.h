#pragma once

#include <cmath>

#include "core/geometry.h"

// The distance between the centres of two boxes (x + w / 2, y + h / 2), the reach the
// standing enemies measure the player by.
inline double CentreDistance(const GenericRect<float>& a, const GenericRect<float>& b) {
    const double dx = (static_cast<double>(a.x) + a.w * 0.5) - (static_cast<double>(b.x) + b.w * 0.5);
    const double dy = (static_cast<double>(a.y) + a.h * 0.5) - (static_cast<double>(b.y) + b.h * 0.5);
    return std::sqrt(dx * dx + dy * dy);
}
