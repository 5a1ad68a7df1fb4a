/*
 * Moves a world-space view after its target and derives the integer rectangles pos, EffectArea and
 * UpdateArea from it. RealPos is the float view behind them: Update picks the target, UpdateByPos
 * moves RealPos, clamps it and calls RefreshAreas, and AdjustPosition subtracts it from world
 * coordinates. All state is static, so Initiate or Resize has to give the view a size before
 * centring on a target means anything.
 */
#include "core/camera.h"

#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "core/objectwatch.h"
#include "core/saturate.h"
#include "objects/gameobject.h"

GenericRect<float> Camera::RealPos;
GenericRect<int> Camera::pos;
GenericRect<int> Camera::EffectArea;
GenericRect<int> Camera::UpdateArea;
int Camera::OffsetEffect = 0;
int Camera::OffsetUpdate = 0;
GameObject* Camera::focus = nullptr;
GenericRect<float>* Camera::focusRect = nullptr;
GenericPoint<float>* Camera::focusPoint = nullptr;
bool Camera::Smooth = false;
float Camera::speed = 12;
bool Camera::UseLimits = false;
float Camera::minX = 0;
float Camera::minY = 0;
float Camera::maxX = 0;
float Camera::maxY = 0;
int Camera::Offset_x = 0;
int Camera::Offset_y = 0;
GenericRect<float> Camera::MyFollowPos;
float Camera::MouseRange = 32;

namespace {
// Whatever a script or a level gives the view is held to the pixel range, so that its
// motion and the products formed from it (a parallax shift) stay finite.
GenericRect<float> Held(GenericRect<float> r) {
    return GenericRect<float>{orvik::HoldToPixels(r.x), orvik::HoldToPixels(r.y), orvik::HoldToPixels(r.w),
                              orvik::HoldToPixels(r.h)};
}

// The offset is a margin on both sides, hence twice: a view 800 wide with an offset of 100 gives
// 1000.
int Widened(float length, int offset) { return orvik::ToPixels(static_cast<double>(length) + 2.0 * offset); }
}  // namespace

void Camera::Initiate(GenericRect<float> view, int offsetEffect, int offsetUpdate) {
    OffsetEffect = offsetEffect;
    OffsetUpdate = offsetUpdate;
    focus = nullptr;
    RealPos = Held(view);
    pos = GenericRect<int>{orvik::ToPixels(RealPos.x), orvik::ToPixels(RealPos.y), orvik::ToPixels(RealPos.w),
                           orvik::ToPixels(RealPos.h)};
    EffectArea = GenericRect<int>{pos.x, pos.y, Widened(RealPos.w, offsetEffect), Widened(RealPos.h, offsetEffect)};
    UpdateArea = GenericRect<int>{pos.x, pos.y, Widened(RealPos.w, offsetUpdate), Widened(RealPos.h, offsetUpdate)};
}

void Camera::Resize(GenericPoint<float> size) {
    // Whole pixels first, so that RealPos and pos agree on the size. The corners of the areas wait
    // for the next update.
    const int w = orvik::ToPixels(size.x);
    const int h = orvik::ToPixels(size.y);
    RealPos.w = static_cast<float>(w);
    RealPos.h = static_cast<float>(h);
    EffectArea.w = Widened(RealPos.w, OffsetEffect);
    EffectArea.h = Widened(RealPos.h, OffsetEffect);
    UpdateArea.w = Widened(RealPos.w, OffsetUpdate);
    UpdateArea.h = Widened(RealPos.h, OffsetUpdate);
    pos = GenericRect<int>{orvik::ToPixels(RealPos.x), orvik::ToPixels(RealPos.y), w, h};
}

// The limits bind the view's top-left corner, not its far edge: with highX 1000 a view 800 wide
// still shows up to 1800.
void Camera::LockLimits(float lowX, float lowY, float highX, float highY) {
    minX = orvik::HoldToPixels(lowX);
    minY = orvik::HoldToPixels(lowY);
    maxX = orvik::HoldToPixels(highX);
    maxY = orvik::HoldToPixels(highY);
    UseLimits = true;
}

void Camera::ClearTargets() {
    focus = nullptr;
    focusRect = nullptr;
    focusPoint = nullptr;
}

namespace {
// A script may hand the camera any object; its pool, state or owner may end before the
// camera is told, so the camera hears of every deletion while it follows one, and of
// every pool slot that takes a new object: a killed object's slot is reused in place.
void ForgetFocus(const void* object) {
    if (object == Camera::focus) Camera::focus = nullptr;
}
}  // namespace

void Camera::Follow(GameObject* object, bool smooth) {
    // Cleared before the null check, so following null is the way to stop following.
    ClearTargets();
    if (object == nullptr) return;
    // The listener must be in place before focus is set: without it a deleted object would leave
    // Update reading a dangling pointer.
    if (!objectwatch::AddListener(&ForgetFocus)) {
        LogTagged("Camera", "The object watch list is full: the camera follows nothing");
        return;
    }
    focus = object;
    Smooth = smooth;
}

void Camera::Follow(GenericRect<float>* rectangle, bool smooth) {
    ClearTargets();
    if (rectangle == nullptr) return;
    // Only the address is kept and it is read on each Update, so the rectangle must outlive the
    // following; no listener clears it as one does for objects.
    focusRect = rectangle;
    Smooth = smooth;
}

void Camera::RefreshAreas() {
    // The corner goes back by one offset while the size grew by two, which centres the area on the
    // view: RealPos.x 100, width 800 and offset 50 give 50 to 950.
    EffectArea.x = orvik::ToPixels(RealPos.x - static_cast<float>(OffsetEffect));
    EffectArea.y = orvik::ToPixels(RealPos.y - static_cast<float>(OffsetEffect));
    UpdateArea.x = orvik::ToPixels(RealPos.x - static_cast<float>(OffsetUpdate));
    UpdateArea.y = orvik::ToPixels(RealPos.y - static_cast<float>(OffsetUpdate));
    pos.w = orvik::ToPixels(RealPos.w);
    pos.h = orvik::ToPixels(RealPos.h);
    // Offset_x and Offset_y shift pos alone; the areas and AdjustPosition work from RealPos and do
    // not see them.
    pos.x = orvik::ToPixels(static_cast<double>(RealPos.x) + Offset_x);
    pos.y = orvik::ToPixels(static_cast<double>(RealPos.y) + Offset_y);
}

void Camera::UpdateByPos(GenericRect<float> target, float dt) {
    const float cx = std::floor(static_cast<float>(static_cast<double>(target.x) + target.w * 0.5));
    const float cy = std::floor(static_cast<float>(static_cast<double>(target.y) + target.h * 0.5));
    bool snap = true;
    if (Smooth) {
        const float vx = static_cast<float>(static_cast<double>(RealPos.x) + RealPos.w * 0.5);
        const float vy = static_cast<float>(static_cast<double>(RealPos.y) + RealPos.h * 0.5);
        const float dx = cx - vx;
        const float dy = cy - vy;
        const float distance = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
        // One step is speed * dt. With speed 12 and dt 0.5 it is 6: a target centre 30 right and
        // 40 down is 50 away, so the view moves 3.6 and 4.8. Closer than one step it snaps, or it
        // would overshoot the target.
        if (distance >= speed * dt) {
            const float angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
            const double a = angle;
            RealPos.x = static_cast<float>(RealPos.x + std::cos(a) * dt * speed);
            RealPos.y = static_cast<float>(RealPos.y + std::sin(a) * dt * speed);
            snap = false;
        }
    }
    if (snap) {
        RealPos.x = target.x + target.w * 0.5f - RealPos.w * 0.5f;
        RealPos.y = target.y + target.h * 0.5f - RealPos.h * 0.5f;
    }
    // Clamped after both kinds of move. The upper limit is applied last, so it wins if the two are
    // crossed.
    if (UseLimits) {
        RealPos.x = std::min(std::max(RealPos.x, minX), maxX);
        RealPos.y = std::min(std::max(RealPos.y, minY), maxY);
    }
    // A target far out, or a speed a script gave, may carry the view past any float.
    RealPos = Held(RealPos);
    RefreshAreas();
}

void Camera::Update(float dt) {
    if (focus != nullptr) {
        UpdateByPos(focus->box, dt);
    } else if (focusPoint != nullptr) {
        UpdateByPos(GenericRect<float>{focusPoint->x, focusPoint->y, 1, 1}, dt);
    } else if (focusRect != nullptr) {
        UpdateByPos(*focusRect, dt);
    } else {
        // With no target RealPos is taken as it stands: limits are not applied and pos keeps its
        // last value.
        EffectArea.x = orvik::ToPixels(RealPos.x - static_cast<float>(OffsetEffect) * 0.5f);
        EffectArea.y = orvik::ToPixels(RealPos.y - static_cast<float>(OffsetEffect) * 0.5f);
        UpdateArea.x = orvik::ToPixels(RealPos.x - static_cast<float>(OffsetUpdate) * 0.5f);
        UpdateArea.y = orvik::ToPixels(RealPos.y - static_cast<float>(OffsetUpdate) * 0.5f);
    }
}

GenericPoint<int> Camera::AdjustPosition(GenericPoint<float> p) { return AdjustPosition(p, 0, 0); }
GenericPoint<int> Camera::AdjustPosition(GenericRect<float> r) { return AdjustPosition(r, 0, 0); }
GenericPoint<int> Camera::AdjustPosition(Circle c) { return AdjustPosition(c, 0, 0); }

// dx and dy are added after the view is subtracted, so they are in screen pixels: p.x 150,
// RealPos.x 100 and dx 5 give 55.
GenericPoint<int> Camera::AdjustPosition(GenericPoint<float> p, float dx, float dy) {
    return GenericPoint<int>(orvik::ToPixels(dx + (p.x - RealPos.x)), orvik::ToPixels(dy + (p.y - RealPos.y)));
}
GenericPoint<int> Camera::AdjustPosition(GenericRect<float> r, float dx, float dy) {
    return AdjustPosition(GenericPoint<float>(r.x, r.y), dx, dy);
}
GenericPoint<int> Camera::AdjustPosition(Circle c, float dx, float dy) {
    return AdjustPosition(GenericPoint<float>(c.x, c.y), dx, dy);
}
