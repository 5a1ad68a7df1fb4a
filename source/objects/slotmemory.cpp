#include "objects/slotmemory.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// A level has a pool or two of such classes: a short list to walk. Never freed,
// so that pools ending at exit still find it.
std::vector<SlotMemory*>& Watched() {
    static auto* watched = new std::vector<SlotMemory*>();
    return *watched;
}
}  // namespace

namespace PoolSlots {

void Watch(SlotMemory* memory) { Watched().push_back(memory); }

void Unwatch(SlotMemory* memory) {
    auto& watched = Watched();
    watched.erase(std::remove(watched.begin(), watched.end(), memory), watched.end());
}

void Killed(const void* object) {
    const auto at = reinterpret_cast<uintptr_t>(object);
    for (SlotMemory* memory : Watched()) {
        const auto first = reinterpret_cast<uintptr_t>(memory->first);
        const auto last = reinterpret_cast<uintptr_t>(memory->last);
        if (at < first || at >= last || memory->stride == 0) continue;
        memory->Forget(static_cast<int>((at - first) / memory->stride));
    }
}

}  // namespace PoolSlots
