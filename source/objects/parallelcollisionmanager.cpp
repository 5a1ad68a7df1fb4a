/*
 * Tests collision requests in batches against the live objects of the current state.
 * requestCollision fills one array, Reset copies it over the active one, and MakeJobs passes each
 * copied record to checkCB, which writes the answer into the record itself. The index given on
 * filing stays valid across the copy, so the caller uses it later with isColliding or getInfo. The
 * order is file, Reset, MakeJobs, read. Filing starts again at index 0 when MakeJobs runs on a
 * batch that is not empty.
 */
#include "objects/parallelcollisionmanager.h"

#include <cmath>

#include "core/app.h"
#include "core/console.h"
#include "objects/gameobject.h"
#include "objects/poolmanager.h"

ParallelCollisionManager g_parallelCollision;

namespace {
// Per axis, the distance from the centre to the box in truncated whole pixels. Kept in
// double: a far box's gap, or its square, passes an int.
double AxisGap(float centre, float start, float size) {
    // Both ends are truncated before subtracting: centre 10.9 and start 20.2 give 20 - 10 = 10,
    // not 9.3.
    if (centre <= start) return std::trunc(static_cast<double>(start)) - std::trunc(static_cast<double>(centre));
    if (centre < start + size) return 0;
    // Zero or negative here, which does no harm because the caller squares it.
    return std::trunc(static_cast<double>(start + size)) - std::trunc(static_cast<double>(centre));
}

bool Hits(const CollisionRequest& request, const GenericRect<float>& box) {
    switch (request.shape) {
    case CollisionRequest::Rectangle:
        // Boxes that only touch count as a hit.
        return !(request.y > box.y + box.h || box.y > request.y + request.h || request.x > box.x + box.w ||
                 box.x > request.x + request.w);
    case CollisionRequest::Round: {
        const double dx = AxisGap(request.x, box.x, box.w);
        const double dy = AxisGap(request.y, box.y, box.h);
        // Squares are compared, so no root is needed, and exact contact hits: radius 5 with gaps 3
        // and 4 gives 25 >= 25.
        return static_cast<double>(request.w * request.w) >= dx * dx + dy * dy;
    }
    case CollisionRequest::Point:
        // A point on an edge is outside.
        return box.x < request.x && request.x < box.x + box.w && box.y < request.y && request.y < box.y + box.h;
    default: return false;
    }
}

// A negative index turns into a huge unsigned value and fails this test, so the -1 of a dropped
// request can be passed on to the readers.
bool InBatch(unsigned i) { return i < static_cast<unsigned>(ParallelCollisionManager::kCapacity); }
}  // namespace

ParallelCollisionManager::ParallelCollisionManager() {
    for (int i = 0; i < kCapacity; ++i) active[i].slot = i;
}

int ParallelCollisionManager::requestCollision(GenericRect<float>& rect, int group, bool flag, GameObject* requester) {
    if (requestCount >= kCapacity) {
        OV_LOG("A batch holds %d collision requests; this one is dropped", kCapacity);
        return -1;
    }
    CollisionRequest& request = requests[requestCount];
    // Clears what an earlier batch left in this place, so the result is back at -1.
    request = CollisionRequest();
    request.object = requester;
    request.group = group;
    request.shape = CollisionRequest::Rectangle;
    request.x = rect.x;
    request.y = rect.y;
    request.w = rect.w;
    request.h = rect.h;
    request.flag = flag;
    return requestCount++;
}

void ParallelCollisionManager::Reset() {
    for (int i = 0; i < kCapacity; ++i) {
        if (i < requestCount) {
            active[i] = requests[i];
            continue;
        }
        // An emptied record keeps its object, group and coordinates.
        active[i].shape = CollisionRequest::Empty;
        active[i].result = -1;
        active[i].slot = i;
        active[i].flag = true;
    }
    activeCount = requestCount;
}

bool ParallelCollisionManager::MakeJobs() {
    if (activeCount == 0) return false;
    requestCount = 0;
    // A request that checkCB leaves early thus reads as no hit instead of not checked.
    for (int i = 0; i < activeCount; ++i) active[i].result = 0;
    for (int i = 0; i < activeCount; ++i) checkCB(static_cast<unsigned>(i));
    return true;
}

void ParallelCollisionManager::checkCB(unsigned i) {
    if (!InBatch(i)) return;
    CollisionRequest& request = active[i];
    // ScanList takes -1 as all live objects, so this return is what makes -1 check nothing.
    if (request.group == -1) return;
    PoolManager* manager = app::StatePools();
    if (manager == nullptr) return;
    for (GameObject* object : manager->ScanList(request.group)) {
        // Liveness is asked again because an object may have died since the list was built.
        if (object == nullptr || object == request.object || object->IsDead()) continue;
        if (!Hits(request, object->box)) continue;
        request.result = 1;
        // This overwrites the requester, which the loop needs to skip itself, so the scan has to
        // stop at the first hit.
        request.object = object;
        return;
    }
}

int ParallelCollisionManager::isColliding(unsigned i) const { return InBatch(i) ? active[i].result : -1; }

CollisionRequest ParallelCollisionManager::getInfo(unsigned i) const {
    return InBatch(i) ? active[i] : CollisionRequest();
}
