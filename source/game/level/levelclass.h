#pragma once

#include "core/app.h"
#include "core/console.h"
#include "game/level/levelcatalog.h"
#include "objects/poolmanager.h"

// What a class's own file uses to provide itself to the level catalog.

// A pool of T, as the catalog's PoolMaker.
template <class T>
int PoolOf(PoolManager& pools, int capacity) {
    return pools.Register<T>(capacity);
}

// Copies the prototype into the current state's pools (or keeps a heap copy when no
// pool serves its class); null when its pool is full or no state keeps pools.
template <class T>
GameObject* SpawnInCurrentState(T prototype) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) {
        LogTagged("Spawn", "No current state keeps pools: the object is not made");
        return nullptr;
    }
    return pools->AddInstance<T>(prototype);
}
