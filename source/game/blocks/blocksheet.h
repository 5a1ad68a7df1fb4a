#pragma once

#include "core/camera.h"
#include "graphics/sprite.h"

// Plays a row of a grid sheet from its first column: n frames of frameTime, the pass and
// the clock started afresh.
void PlayRow(Sprite& sprite, int row, int frames, float frameTime);

// A block's place on the screen: each term as float, the sum truncated.
inline int BlockScreenX(float x) { return orvik::ToPixels(x - static_cast<float>(Camera::pos.x)); }
inline int BlockScreenY(float y) { return orvik::ToPixels(y - static_cast<float>(Camera::pos.y)); }

// The camera's view as a box, for the blocks that act only while in view.
inline GenericRect<float> ViewBox() {
    return {static_cast<float>(Camera::pos.x), static_cast<float>(Camera::pos.y), static_cast<float>(Camera::pos.w),
            static_cast<float>(Camera::pos.h)};
}
