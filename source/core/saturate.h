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

// A position, size or speed that a script or a level gives, held to the range ToPixels
// keeps (NaN read as 0): a frame's motion from there stays finite for longer than any
// game runs, so nothing drawn or printed later meets an inf.
constexpr float HoldToPixels(double value) {
    if (!(value == value)) return 0;
    if (value > kPixelLimit) return static_cast<float>(kPixelLimit);
    if (value < -kPixelLimit) return -static_cast<float>(kPixelLimit);
    return static_cast<float>(value);
}

// The largest scale a picture is drawn at, either way: one source pixel then spans the
// 160-pixel width of the logical screen, so a larger scale can show nothing more.
constexpr float kMostScale = 160;

constexpr float HoldScale(double value) {
    if (!(value == value)) return 0;
    if (value > kMostScale) return kMostScale;
    if (value < -kMostScale) return -kMostScale;
    return static_cast<float>(value);
}

}  // namespace orvik
