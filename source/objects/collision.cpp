/*
 * Tests boxes against the objects of a pool group, trims speeds that would run into them, and
 * pushes overlapping boxes apart. The queries walk the manager's scan list and keep objects that
 * overlap and pass Considered. The two adjusters change the caller's speed components, leave the
 * mover's box where it is, and notify the mover of what it hit. The warp functions write the box
 * directly and notify nobody. Speeds become distances by multiplying with dt.
 */
#include "objects/collision.h"

#include <cmath>
#include <span>

#include "objects/gameobject.h"
#include "objects/poolmanager.h"
#include "objects/scansnapshot.h"

namespace Collision {
namespace {

// Warps give up after this many candidates: a direction too small to move a box in
// float arithmetic would otherwise search for ever.
constexpr int kMaxWarpSteps = 100000;
// The adjusting searches likewise: far beyond any real speed, a step would be lost
// in float precision and the count would never reach the component.
constexpr int kMaxSearchSteps = 1 << 20;

// The excluded pointer is just compared, so null excludes nobody. Free pool slots hold objects
// that report themselves dead, so the IsDead test skips them too.
bool Considered(GameObject* object, const GameObject* excluded, bool solidOnly) {
    if (object == excluded) return false;
    if (object->IsDead()) return false;
    return !solidOnly || object->solid;
}

// Here u and v are distances, already multiplied by dt, from the box's present place.
GenericRect<float> Shifted(const GameObject* self, float u, float v) {
    const GenericRect<float>& b = self->box;
    return {b.x + u, b.y + v, b.w, b.h};
}

bool Hits(const GameObject* self, float u, float v, const GameObject* other) {
    return Overlaps(Shifted(self, u, v), other->box);
}

// The vertical phase for one object: cuts dy to the last position short of it.
void CutVertical(float& dy, float dt, float step, GameObject* self, GameObject* other) {
    if (dy > 0) {
        // Starts two steps behind and keeps a negative result without stepping back.
        float c = -2 * step;
        // With step 1, dt 1, dy 5 and a floor 3.5 below, c is free from -2 up to 3 and hits at 4,
        // so dy becomes 3. A floor exactly 3 below gives 2, because touching counts as a hit.
        for (int n = 0; c < dy && n < kMaxSearchSteps; ++n) {
            if (Hits(self, 0, c * dt, other)) {
                // A hit at 0, as when already touching the floor, steps back to -step, a small
                // lift. A hit at a negative c keeps that value, and the check after the loop then
                // turns it into 0.
                if (c >= 0) c -= step;
                break;
            }
            c += step;
        }
        dy = c;
        if (Hits(self, 0, dy * dt, other)) dy = 0;
    } else {
        float c = step;
        for (int n = 0; c > dy && n < kMaxSearchSteps; ++n) {
            if (Hits(self, 0, -c * dt, other)) {
                c += step;
                break;
            }
            c -= step;
        }
        dy = -c;
        if (Hits(self, 0, c * dt, other)) dy = 0;
    }
}

void CutHorizontal(float& dx, float dt, float step, GameObject* self, GameObject* other) {
    if (dx > 0) {
        float c = -step;
        for (int n = 0; c < dx && n < kMaxSearchSteps; ++n) {
            // Unlike the falling case, a hit steps back even from a negative c. With step 1 and dt
            // 1, a box 1.5 deep in a wall on its right hits at -1 and ends at -2, which pushes it
            // out.
            if (Hits(self, c * dt, 0, other)) {
                c -= step;
                break;
            }
            c += step;
        }
        dx = c;
        // If even the stepped-back place overlaps, the box is too deep for this search and the
        // axis stops.
        if (Hits(self, dx * dt, 0, other)) dx = 0;
    } else {
        float c = step;
        for (int n = 0; c > dx && n < kMaxSearchSteps; ++n) {
            if (Hits(self, -c * dt, 0, other)) {
                c += step;
                break;
            }
            c -= step;
        }
        dx = -c;
        if (Hits(self, c * dt, 0, other)) dx = 0;
    }
}

bool Finite(const GenericRect<float>& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

}  // namespace

int AdjustCollision(float& dx, float& dy, float dt, GameObject* self, PoolManager& manager, int group,
                    bool solidOnly) {
    // Tests the box at the end of the whole diagonal move: dx 3, dy 4 and dt 2 look 6 right and 8
    // down. One hit stops both axes, even if one alone would have been free.
    const GenericRect<float> probe{self->box.x + dx * dt, self->box.y + dy * dt, self->box.w, self->box.h};
    if (dx == 0 && dy == 0) return -1;
    for (GameObject* other : manager.ScanList(group)) {
        if (!Overlaps(other->box, probe) || !Considered(other, self, solidOnly)) continue;
        // Zeroed before the notification, so a speed the handler writes to the same variables is
        // kept.
        dy = 0;
        dx = 0;
        // Nothing of the list is read after this call, so a spawn in it is harmless.
        self->NotifyCollision(other);
        return 4;
    }
    return -1;
}

int AdjustCollisionIndependent(float& dx, float& dy, float dt, GameObject* self, PoolManager& manager,
                               int group, float step, bool solidOnly) {
    const GenericRect<float> start = self->box;
    // Both probes come from the components on entry and stay put for the whole scan.
    const GenericRect<float> vertical{start.x, start.y + dy * dt, start.w, start.h};
    const GenericRect<float> horizontal{start.x + dx * dt, start.y, start.w, start.h};
    if (dx == 0 && dy == 0) return -1;
    // The searches count in steps; without a step or a finite goal they would not end.
    if (!(step > 0) || !std::isfinite(dx) || !std::isfinite(dy)) return -1;
    int result = -1;
    ReusedCopy copy;
    ScanSnapshot list(manager, group, copy.Get());
    for (size_t i = 0; i < list.size(); ++i) {
        GameObject* other = list[i];
        // The box tests come first: they are cheaper than asking an object whether it lives.
        const bool below = Overlaps(other->box, vertical);
        bool beside = Overlaps(other->box, horizontal);
        if (!(below || beside) || !Considered(other, self, solidOnly)) continue;
        if (below) {
            // Read before the cut, which can leave dy zero or negative: a fall onto a floor
            // already touched comes back as -step yet still reports 0.
            const bool down = dy > 0;
            CutVertical(dy, dt, step, self, other);
            // Detached before each notification, because the loop goes on reading the list after a
            // handler that may change the pools.
            list.Detach();
            self->NotifyCollision(other);
            result = down ? 0 : 1;
            // The notification may have moved the other object.
            beside = Overlaps(other->box, horizontal);
        }
        if (beside) {
            const bool right = dx > 0;
            CutHorizontal(dx, dt, step, self, other);
            result = right ? 2 : 3;
            list.Detach();
            self->NotifyCollision(other);
        }
        // Nothing is left to cut, so later objects are neither tested nor notified.
        if (dx == 0 && dy == 0) return result;
    }
    return result;
}

bool CheckCollision(GenericRect<float> rect, GameObject* ignore, PoolManager& manager, int group, bool solidOnly) {
    for (GameObject* other : manager.ScanList(group))
        if (Overlaps(other->box, rect) && Considered(other, ignore, solidOnly)) return true;
    return false;
}

// Objects come in scan order, touching ones included.
std::vector<GameObject*> GetCollidingObjects(GameObject* self, PoolManager& manager, int group, bool solidOnly) {
    std::vector<GameObject*> found;
    for (GameObject* other : manager.ScanList(group))
        if (Considered(other, self, solidOnly) && Overlaps(other->box, self->box)) found.push_back(other);
    return found;
}

GameObject* GetCollidingObject(GameObject* self, PoolManager& manager, int group, bool solidOnly) {
    for (GameObject* other : manager.ScanList(group))
        if (Considered(other, self, solidOnly) && Overlaps(other->box, self->box)) return other;
    return nullptr;
}

std::vector<GenericRect<float>> CheckCollision(std::vector<GenericRect<float>>& rects, GameObject* ignore,
                                               PoolManager& manager, int group, bool solidOnly) {
    std::vector<GenericRect<float>> found;
    // The result is grouped by object: if two rectangles both overlap two objects, it holds first,
    // second, first, second.
    for (GameObject* other : manager.ScanList(group)) {
        if (!Considered(other, ignore, solidOnly)) continue;
        for (const GenericRect<float>& rect : rects)
            if (Overlaps(rect, other->box)) found.push_back(rect);
    }
    return found;
}

bool SoftWarpAway(GameObject* a, GameObject* b, GenericPoint<float> dir) {
    if (!Overlaps(a->box, b->box)) return false;
    // A comparison with NaN is false, and Overlaps reads false comparisons as a hit, so a box with
    // such a coordinate could pass the test above and then never clear.
    if (!Finite(a->box) || !Finite(b->box)) return false;
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y) || (dir.x == 0 && dir.y == 0)) return false;
    const float x0 = a->box.x;
    const float y0 = a->box.y;
    float k = 0.5f;
    for (int n = 0; n < kMaxWarpSteps; ++n, k += 0.5f) {
        // Each candidate is measured from the starting place, and dir is not normalised, so its
        // length sets the stride. With a at x 0, b at x 8, both 10 wide, and dir (10, 0), the
        // tries are 5, 10, 15 and 20; the last is beyond b's right edge at 18 and is taken.
        // Without a clear place a stays unmoved.
        const GenericRect<float> candidate{x0 + dir.x * k, y0 + dir.y * k, a->box.w, a->box.h};
        if (Overlaps(candidate, b->box)) continue;
        a->box.x = candidate.x;
        a->box.y = candidate.y;
        return true;
    }
    return false;
}

bool SoftWarpAway(GameObject* a, GameObject* b) {
    if (!Overlaps(a->box, b->box)) return false;
    if (!Finite(a->box) || !Finite(b->box)) return false;
    const GenericRect<float>& ra = a->box;
    const GenericRect<float>& rb = b->box;
    const float ax = static_cast<float>(static_cast<double>(ra.x) + 0.5 * static_cast<double>(ra.w));
    const float ay = static_cast<float>(static_cast<double>(ra.y) + 0.5 * static_cast<double>(ra.h));
    const float bx = static_cast<float>(static_cast<double>(rb.x) + 0.5 * static_cast<double>(rb.w));
    const float by = static_cast<float>(static_cast<double>(rb.y) + 0.5 * static_cast<double>(rb.h));
    // Coinciding centres give atan2(0, 0), which is 0, so there is still a direction and a moves
    // along +y.
    const float t = static_cast<float>(std::atan2(static_cast<double>(by - ay), static_cast<double>(bx - ax)));
    const double sx = std::sin(static_cast<double>(t));
    const double cy = std::cos(static_cast<double>(t));
    const float x0 = ra.x;
    const float y0 = ra.y;
    float g = 0.2f;
    for (int n = 0; n < kMaxWarpSteps; ++n, g += 0.2f) {
        // Sine and cosine form a unit vector, so the offset is g pixels long and grows by 0.2
        // however far apart the centres are.
        const GenericRect<float> candidate{static_cast<float>(x0 + static_cast<double>(g) * sx),
                                           static_cast<float>(y0 + static_cast<double>(g) * cy), ra.w, ra.h};
        if (Overlaps(candidate, b->box)) continue;
        a->box.x = candidate.x;
        a->box.y = candidate.y;
        return true;
    }
    return false;
}

bool WarpAway(GenericRect<float>& r, GenericRect<float> o) {
    const float rcx = static_cast<float>(static_cast<double>(r.x) + 0.5 * static_cast<double>(r.w));
    const float rcy = static_cast<float>(static_cast<double>(r.y) + 0.5 * static_cast<double>(r.h));
    const float ocx = static_cast<float>(static_cast<double>(o.x) + 0.5 * static_cast<double>(o.w));
    const float ocy = static_cast<float>(static_cast<double>(o.y) + 0.5 * static_cast<double>(o.h));
    // No overlap test is made, so r moves even when it was clear. With o at (100, 100) sized 20 by
    // 20 and r sized 10 by 10, r at (105, 112) has its centre at y 117, not above 110, and goes to
    // (90, 90). From (112, 92) it goes to (120, 120). Equal x centres choose the left side.
    if (rcy >= ocy) {
        r.x = o.x - r.w;
        r.y = o.y - r.h;
    } else {
        r.y = o.y + o.h;
        r.x = ocx < rcx ? o.x + o.w : o.x - r.w;
    }
    return true;
}

}  // namespace Collision
