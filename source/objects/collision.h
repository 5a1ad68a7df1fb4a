#pragma once

#include <cmath>
#include <vector>

#include "core/geometry.h"

class GameObject;
class PoolManager;

// Stateless box tests against a state's pool manager. A group of -1 scans every
// live object, any other value the pool group of that id. Boxes that only touch
// overlap here; IsColliding alone counts touching as apart.
namespace Collision {

// Touching edges overlap; the four tests are the whole rule.
inline bool Overlaps(const GenericRect<float>& a, const GenericRect<float>& b) {
    return !(a.y > b.y + b.h || b.y > a.y + a.h || a.x > b.x + b.w || b.x > a.x + a.w);
}

// Cuts both components to 0 at the first object the move would reach: 4, else -1.
int AdjustCollision(float& dx, float& dy, float dt, GameObject* self, PoolManager& manager, int group,
                    bool solidOnly);
// Cuts each axis apart, searching in steps of `step` (> 0) for the last free position:
// -1 untouched, 0 down, 1 up, 2 right, 3 left (the last phase handled wins).
int AdjustCollisionIndependent(float& dx, float& dy, float dt, GameObject* self, PoolManager& manager,
                               int group, float step, bool solidOnly);
bool CheckCollision(GenericRect<float> rect, GameObject* ignore, PoolManager& manager, int group,
                    bool solidOnly);
std::vector<GameObject*> GetCollidingObjects(GameObject* self, PoolManager& manager, int group, bool solidOnly);
GameObject* GetCollidingObject(GameObject* self, PoolManager& manager, int group, bool solidOnly);
// Each rectangle once for every object it overlaps.
std::vector<GenericRect<float>> CheckCollision(std::vector<GenericRect<float>>& rects, GameObject* ignore,
                                               PoolManager& manager, int group, bool solidOnly);
// Moves a along dir in half steps until it clears b. False when they did not overlap,
// or when no clear place can be found (a zero direction, a box that is not finite).
bool SoftWarpAway(GameObject* a, GameObject* b, GenericPoint<float> dir);
// The same along the direction between the centres (sine on x, cosine on y).
bool SoftWarpAway(GameObject* a, GameObject* b);
// Puts r beside o: above and to the left, or below on the side of its centre.
bool WarpAway(GenericRect<float>& r, GenericRect<float> o);

namespace detail {
inline bool Finite(const GenericRect<float>& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

struct Corners {
    float x[4];
    float y[4];
};

inline Corners Turned(const GenericRect<float>& r, float angle) {
    const float cx = static_cast<float>(static_cast<double>(r.x) + static_cast<double>(r.w) * 0.5);
    const float cy = static_cast<float>(static_cast<double>(r.y) + static_cast<double>(r.h) * 0.5);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float kx[4] = {r.x, r.x + r.w, r.x + r.w, r.x};
    const float ky[4] = {r.y + r.h, r.y + r.h, r.y, r.y};
    Corners out{};
    for (int k = 0; k < 4; ++k) {
        const float dx = kx[k] - cx;
        const float dy = ky[k] - cy;
        out.x[k] = dx * c - dy * s + cx;
        out.y[k] = dy * c + dx * s + cy;
    }
    return out;
}

// True when the projections on the axis from p to q do not overlap by more than zero.
inline bool Separates(const Corners& a, const Corners& b, float px, float py, float qx, float qy) {
    float ux = px - qx;
    float uy = py - qy;
    const float inverse = 1.0f / std::sqrt(ux * ux + uy * uy);
    ux *= inverse;
    uy *= inverse;
    float minA = a.x[0] * ux + a.y[0] * uy, maxA = minA;
    float minB = b.x[0] * ux + b.y[0] * uy, maxB = minB;
    for (int k = 1; k < 4; ++k) {
        const float pa = a.x[k] * ux + a.y[k] * uy;
        const float pb = b.x[k] * ux + b.y[k] * uy;
        if (pa < minA) minA = pa;
        if (pa > maxA) maxA = pa;
        if (pb < minB) minB = pb;
        if (pb > maxB) maxB = pb;
    }
    return minB >= maxA || minA >= maxB;
}
}  // namespace detail

// Separating-axis test of two rectangles, each turned about its centre by its angle
// in radians (positive turns +x toward +y). Touching is not colliding, and a
// rectangle without area collides with nothing.
static inline bool IsColliding(GenericRect<float>& a, GenericRect<float>& b, float angleA, float angleB) {
    if (!(a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0)) return false;
    if (!detail::Finite(a) || !detail::Finite(b) || !std::isfinite(angleA) || !std::isfinite(angleB)) return false;
    const detail::Corners ca = detail::Turned(a, angleA);
    const detail::Corners cb = detail::Turned(b, angleB);
    if (detail::Separates(ca, cb, ca.x[0], ca.y[0], ca.x[1], ca.y[1])) return false;
    if (detail::Separates(ca, cb, ca.x[1], ca.y[1], ca.x[2], ca.y[2])) return false;
    if (detail::Separates(ca, cb, cb.x[0], cb.y[0], cb.x[1], cb.y[1])) return false;
    if (detail::Separates(ca, cb, cb.x[1], cb.y[1], cb.x[2], cb.y[2])) return false;
    return true;
}

}  // namespace Collision
