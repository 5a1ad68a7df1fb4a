/*
 * Smooths the first three axes of the attached joystick and reports them raw, as fractions or as
 * bars. Update blends each new axis value into the stored one, so the smoothing depends on the
 * number of calls, not on elapsed time. With no joystick the getters give 0, yet the stored
 * reading survives and is blended on after the next attachment.
 */
#include "input/accelerometer.h"

#include "graphics/renderhelp.h"
#include "input/joystick.h"

namespace {
constexpr float kFullScale = 32767.0f;

float Filtered(float previous, int axis, float factor) {
    // With factor 0.2 and an axis steady at 1000, a reading of 0 goes to 200, then 360.
    return static_cast<float>(axis) * factor + previous * (1.0f - factor);
}
}  // namespace

void Accelerometer::Update(float) {
    if (joystick == nullptr || joystick->axes.size() < 3) return;
    value.x = Filtered(value.x, joystick->axes[0], filterFactor);
    value.y = Filtered(value.y, joystick->axes[1], filterFactor);
    value.z = Filtered(value.z, joystick->axes[2], filterFactor);
}

void Accelerometer::SetFilterFactor(float factor) {
    // NaN fails the first comparison and so becomes 0.
    filterFactor = factor > 0 ? (factor < 1.0f ? factor : 1.0f) : 0.0f;
}

GenericPoint3<float> Accelerometer::GetPercent() const {
    if (joystick == nullptr) return GenericPoint3<float>();
    return GenericPoint3<float>(value.x / kFullScale, value.y / kFullScale, value.z / kFullScale);
}

float Accelerometer::GetXPercent() const { return joystick != nullptr ? value.x / kFullScale : 0; }
float Accelerometer::GetYPercent() const { return joystick != nullptr ? value.y / kFullScale : 0; }
float Accelerometer::GetZPercent() const { return joystick != nullptr ? value.z / kFullScale : 0; }
int Accelerometer::GetX() const { return joystick != nullptr ? static_cast<int>(value.x) : 0; }
int Accelerometer::GetY() const { return joystick != nullptr ? static_cast<int>(value.y) : 0; }
int Accelerometer::GetZ() const { return joystick != nullptr ? static_cast<int>(value.z) : 0; }

void Accelerometer::Render(GenericPoint<int> at) const {
    if (joystick == nullptr) return;
    RenderHelp::DrawSquareColorA(at.x - 100, at.y, 200, 50, 255, 255, 255, 100, false);
    const float components[3] = {value.x, value.y, value.z};
    for (int i = 0; i < 3; ++i) {
        // The sign is kept: 32767 gives a width of 200, -16384 gives -100.
        const int width = static_cast<int>(components[i] / 32767.0 * 200);
        RenderHelp::DrawSquareColorA(at.x, at.y + 17 * i, width, 16, i == 0 ? 255 : 0, i == 1 ? 255 : 0,
                                     i == 2 ? 255 : 0, 100, false);
    }
}
