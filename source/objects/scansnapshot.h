#pragma once

#include <span>
#include <vector>

#include "objects/poolmanager.h"

class GameObject;

// The list a scan walks, taken from the manager. A notification may spawn, and the next
// reader then rebuilds the manager's arrays; so before the first call out the scan
// copies the list into the buffer and goes on over the copy. A buffer that outlives the
// scan keeps its room, so a scan run every frame allocates only the first time.
class ScanSnapshot {
public:
    ScanSnapshot(PoolManager& manager, int group, std::vector<GameObject*>& buffer)
        : view(manager.ScanList(group)), copy(buffer) {}
    ScanSnapshot(const ScanSnapshot&) = delete;
    ScanSnapshot& operator=(const ScanSnapshot&) = delete;

    size_t size() const { return view.size(); }
    GameObject* operator[](size_t i) const { return view[i]; }
    // Call before anything that may spawn; later calls keep the first copy.
    void Detach() {
        if (detached) return;
        copy.assign(view.begin(), view.end());
        view = std::span<GameObject* const>(copy.data(), copy.size());
        detached = true;
    }

private:
    std::span<GameObject* const> view;
    std::vector<GameObject*>& copy;
    bool detached = false;
};
