#pragma once

#include "core/geometry.h"
#include "input/inputstate.h"

// What Touch::GetFinger reports of one finger.
struct FingerInfo {
    int state = 0;
    float pressure = 0;
    int finger = 0;
    int x = 0;
    int y = 0;
    float rawX = 0;
    float rawY = 0;
};

// One touch point. Times are frame-time units (tenths of a second).
class Finger {
public:
    // A press and release within this time counts as a tap.
    static constexpr float TapTime = 2.0f;

    Finger() = default;

    // Ages the state and runs the tap timer; true when a tap ended in this step.
    bool Update(float dt);
    void Render() const;

    // Logical screen pixels.
    GenericPoint<int> position;
    // As SDL reports it: 0..1 across the window.
    GenericPoint<float> rawPosition;
    InputState state = InputUp;
    int tap = 0;
    float pressure = 0;
    bool timing = false;
    float tapTimer = 0;
};

// The fingers of a touch screen, numbered by SDL's finger id 0..19.
class Touch {
public:
    static constexpr int FingerCount = 20;

    Touch() = default;

    void Update(float dt);
    void UpdateTouchPosition(int finger, float x, float y, float pressure);
    // Fingers take the new state whatever they held before.
    void UpdateTouchStatus(int finger, bool down);
    // -1 asks for the finger of the last position update.
    GenericPoint<int> GetFingerPosition(int finger) const;
    FingerInfo GetFinger(int finger) const;
    void Render() const;

    Finger fingers[FingerCount];
    int fingerMark = 1;
    GenericPoint<float> offset;
    // 1-based number of the finger whose tap ended in this frame; 0 when none.
    int tappedFinger = 0;
    int lastFinger = 0;

private:
    static bool Valid(int finger) { return finger >= 0 && finger < FingerCount; }
    int Resolve(int finger) const { return finger == -1 ? lastFinger : finger; }
};
