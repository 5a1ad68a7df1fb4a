#pragma once

// A position, size or scale in whole pixels from a float: truncated as a cast
// truncates, but held within +-2^30 and NaN read as 0. A cast of a number out of the
// int range is undefined; 2^30 is far past any map, and the sum or difference of two
// such numbers (a box less the camera, a place plus a width) still fits an int.
namespace orvik {

constexpr int kPixelLimit = (1 << 30) - 1;

constexpr int ToPixels(double value) {
    if (!(value == value)) return 0;
    if (value >= kPixelLimit) return kPixelLimit;
    if (value <= -kPixelLimit) return -kPixelLimit;
    return static_cast<int>(value);
}

}  // namespace orvik
