#pragma once

#include <deque>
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

// The buffer a scan detaches into, kept for the next scan at the same depth on this
// thread: a notification may start a scan of its own, which takes the next buffer. So
// scans run every frame allocate only while their lists grow.
class ReusedCopy {
public:
    ReusedCopy() : depth(Depth()++) {
        if (Buffers().size() <= depth) Buffers().resize(depth + 1);
    }
    ~ReusedCopy() { --Depth(); }
    ReusedCopy(const ReusedCopy&) = delete;
    ReusedCopy& operator=(const ReusedCopy&) = delete;
    std::vector<GameObject*>& Get() { return Buffers()[depth]; }

private:
    static size_t& Depth() {
        thread_local size_t depth = 0;
        return depth;
    }
    // A deque: growing it for a deeper scan leaves the outer scans' buffers in place.
    static std::deque<std::vector<GameObject*>>& Buffers() {
        thread_local std::deque<std::vector<GameObject*>> buffers;
        return buffers;
    }
    size_t depth;
};
