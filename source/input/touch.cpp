/*
 * Keeps the state of each finger from touch events and recognises taps. Position and status events
 * write into the finger array; the per-frame Update then ages pressed to held and released to up,
 * and publishes a finished tap until the next Update. Positions are stored both raw and in logical
 * pixels.
 */
#include "input/touch.h"

#include "core/screenmanager.h"
#include "graphics/renderhelp.h"

namespace {
// Window pixels from the normalised position, then the same mapping as the mouse.
int ToLogical(float raw, int windowSize, int renderOffset, float shake, float scale, float extra) {
    // With raw 0.5, a window of 800, a render offset of 40, no shake and scale 2, this gives (400
    // - 40) / 2 = 180, plus extra. The cast drops the fraction toward zero, and a scale of zero or
    // less divides by 1.
    const double window = static_cast<double>(raw) * windowSize;
    const double divisor = scale > 0 ? scale : 1.0;
    return static_cast<int>((window - (static_cast<float>(renderOffset) + shake)) / divisor + extra);
}
}  // namespace

bool Finger::Update(float dt) {
    const bool wasTiming = timing;
    if (wasTiming) tapTimer -= dt;
    tap = 0;
    if (state == InputPressed) {
        // The timer starts at the first aging after the press, not at the event.
        timing = true;
        tapTimer = TapTime;
        state = InputHeld;
        return false;
    }
    if (state == InputReleased) {
        // The timer has already been cut by this step's dt. With dt 0.5 it reads 2.0 at the press
        // and 1.5, 1.0, 0.5 after it, so a release aged in the third update is a tap and one in
        // the fourth, at 0, is not.
        if (wasTiming && tapTimer > 0) tap = 2;
        state = InputUp;
    }
    return tap == 2;
}

void Finger::Render() const {
    const int lit = state == InputHeld ? 255 : 0;
    RenderHelp::DrawSquareColorA(position.x - 4, position.y - 4, 8, 8, 0, lit, lit, 200, false);
}

void Touch::Update(float dt) {
    tappedFinger = 0;
    // Later fingers win when several taps end in one step.
    for (int i = 0; i < FingerCount; ++i)
        if (fingers[i].Update(dt)) tappedFinger = i + 1;
}

void Touch::UpdateTouchPosition(int finger, float x, float y, float pressure) {
    if (!Valid(finger)) return;
    lastFinger = finger;
    fingerMark = finger > 0 ? finger : 1;
    Finger& target = fingers[finger];
    target.rawPosition = GenericPoint<float>(x, y);
    target.pressure = pressure;
    const ScreenManager* screen = ScreenManager::GetInstance();
    // Window pixels to logical ones by the window's own scale, whichever path draws.
    const GenericPoint<float> scale = screen->scale;
    target.position = GenericPoint<int>(
        ToLogical(x, screen->windowSize.x, screen->renderOffset.x, screen->shakeOffset.x, scale.x, offset.x),
        ToLogical(y, screen->windowSize.y, screen->renderOffset.y, screen->shakeOffset.y, scale.y, offset.y));
}

void Touch::UpdateTouchStatus(int finger, bool down) {
    if (!Valid(finger)) return;
    fingerMark = finger > 0 ? finger : 1;
    fingers[finger].state = down ? InputPressed : InputReleased;
}

GenericPoint<int> Touch::GetFingerPosition(int finger) const {
    finger = Resolve(finger);
    return Valid(finger) ? fingers[finger].position : GenericPoint<int>();
}

FingerInfo Touch::GetFinger(int finger) const {
    finger = Resolve(finger);
    // With -1 the record carries the resolved index; an invalid index gives zeros throughout.
    if (!Valid(finger)) return FingerInfo{};
    const Finger& f = fingers[finger];
    return FingerInfo{f.state, f.pressure, finger, f.position.x, f.position.y, f.rawPosition.x,
                      f.rawPosition.y};
}

void Touch::Render() const {
    for (int i = 0; i < fingerMark && i < FingerCount; ++i) fingers[i].Render();
}
