#pragma once

#include <cstdint>

#include "core/geometry.h"

class GameObject;

// One request or answer of the batched collision checks.
struct CollisionRequest {
    // Shapes: 0 empty (never hits), 1 a point (x, y), 2 a circle at (x, y) of radius w,
    // 3 a rectangle (x, y, w, h).
    enum Shape { Empty = 0, Point = 1, Round = 2, Rectangle = 3 };

    GameObject* object = nullptr;  // the requester on filing, the object hit after a hit
    int group = -1;                // -1 checks nothing and answers 0
    int result = -1;               // -1 not checked, 0 no hit, 1 hit
    int shape = Empty;
    int64_t slot = 0;
    float x = 0, y = 0, w = 0, h = 0;
    bool flag = true;
};

// Collision queries filed during a frame and answered in one go, double-buffered so
// that the next batch can be filed while the answers of the active one are read.
// The checks run on the calling thread against the current state's second pool manager.
class ParallelCollisionManager {
public:
    static constexpr int kCapacity = 100;

    ParallelCollisionManager();

    // The request's index in the next batch; -1, with a log line, once the batch is full.
    int requestCollision(GenericRect<float>& rect, int group, bool flag, GameObject* requester);
    // Makes the filed batch the active one.
    void Reset();
    // Answers the active batch; false when it is empty.
    bool MakeJobs();
    void checkCB(unsigned i);
    // -1 for an index outside the batch.
    int isColliding(unsigned i) const;
    // An empty record for an index outside the batch.
    CollisionRequest getInfo(unsigned i) const;

    int activeCount = 0;
    int requestCount = 0;
    CollisionRequest active[kCapacity];
    CollisionRequest requests[kCapacity];
};

extern ParallelCollisionManager g_parallelCollision;
