#pragma once

#include <string>
#include <type_traits>

#include "core/app.h"
#include "core/console.h"
#include "game/level/levelcatalog.h"
#include "graphics/sprite.h"
#include "objects/poolmanager.h"

// What a class's own file uses to provide itself to the level catalog and to take its
// pictures.

// A sheet of the current state's asset cache as a sprite of `frames` frames; an empty
// sprite, which draws nothing, when there is no state or the image cannot be had, so
// that a missing picture only loses the drawing.
Sprite StateSheet(const char* name, int frames = 1, float frameTime = 1.0f, int repeatCount = 1, bool smooth = false);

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

namespace levelcatalog {

// A class's whole catalog line: a pool of the class `make` builds, and a spawn that
// copies what `make` builds from a cell's arguments into the current state. `make` is a
// lambda without captures, so each spawn makes a fresh one.
template <class Make>
void ProvideClass(const std::string& className, Make) {
    static_assert(std::is_default_constructible_v<Make>, "the maker captures nothing");
    using T = decltype(Make{}(SpawnArgs{}));
    Provide(className, PoolOf<T>, [](const SpawnArgs& args) { return SpawnInCurrentState(Make{}(args)); });
}

// A class that no map cell places (shots, script objects): its pool only.
template <class T>
void ProvidePool(const std::string& className) {
    Provide(className, PoolOf<T>, nullptr);
}

}  // namespace levelcatalog
