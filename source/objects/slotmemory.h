#pragma once

#include <cstddef>
#include <type_traits>

// Whether the objects of class T tell the pools when the engine kills them (by
// PoolSlots::Killed). A pool of such a class remembers which of its leading
// slots answered live since its last pass, so that a burst of spawns does not
// ask every occupied slot again; only a death the engine does not see (a script's
// own liveness turning) waits for the pool's next pass. Specialised next to the class.
template <class T>
struct TellsItsDeath : std::false_type {};

// For a class that tells its deaths but whose objects may also die by other means
// (a script's own liveness): whether this object, which just answered live, stays
// live until the engine kills it, so that its slot may be remembered; and whether
// what was remembered still holds. Specialised next to the class.
template <class T>
struct LiveUntilKilled {
    static bool Object(const T&) { return true; }
    static bool Still() { return true; }
};

// What one pool knows of its slots: [0, knownLive) answered live and none of
// them has been killed since.
struct SlotMemory {
    const void* first = nullptr;
    const void* last = nullptr;
    size_t stride = 0;
    int knownLive = 0;

    // The slot answered live: it joins what is known when it is the next one.
    void Learn(int slot) {
        if (knownLive == slot) knownLive = slot + 1;
    }
    // The slot may be free now: nothing from it on is known.
    void Forget(int slot) {
        if (slot < knownLive) knownLive = slot < 0 ? 0 : slot;
    }
};

namespace PoolSlots {

// Pools register their memory for as long as their slot array lives.
void Watch(SlotMemory* memory);
void Unwatch(SlotMemory* memory);
// The engine killed the object: the pool whose slots hold it forgets that slot.
void Killed(const void* object);

}  // namespace PoolSlots
