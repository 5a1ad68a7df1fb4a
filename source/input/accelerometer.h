#pragma once

#include "core/geometry.h"

class Joystick;

// Three axes of a joystick as a low-pass filtered reading, in raw axis units
// (-32768..32767). The joystick is not owned: whoever attaches it detaches it
// before the joystick goes away.
class Accelerometer {
public:
    Accelerometer() = default;

    void Set(Joystick* attached) { joystick = attached; }
    void Update(float dt);
    // Clamped to 0..1; 0 freezes the reading, 1 follows the axes unfiltered.
    void SetFilterFactor(float factor);

    GenericPoint3<float> GetPercent() const;
    float GetXPercent() const;
    float GetYPercent() const;
    float GetZPercent() const;
    int GetX() const;
    int GetY() const;
    int GetZ() const;
    void Render(GenericPoint<int> at) const;

    Joystick* joystick = nullptr;
    GenericPoint3<float> value;
    float filterFactor = 0.2f;
};
