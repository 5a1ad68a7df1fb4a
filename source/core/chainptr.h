#pragma once

#include <cstddef>

// A shared handle into an asset cache: one pointer to a link cell, which points to a
// slot, which holds the object. Copies share the cells, so a cache can swap the object
// in the slot and every holder sees the new one. Holders only read; cells and objects
// belong to the cache that made them, which alone writes, frees and destroys.
template <class T>
class chain_ptr {
public:
    chain_ptr() = default;

    // The object, or null when the handle, its link or its slot is empty.
    T* get() const {
        if (link == nullptr || *link == nullptr) return nullptr;
        return **link;
    }
    bool loaded() const { return get() != nullptr; }
    bool empty() const { return link == nullptr; }
    bool operator==(const chain_ptr& other) const { return link == other.link; }

    // Cache side.
    static chain_ptr Make(T* object);
    T** slot() const { return link != nullptr ? *link : nullptr; }
    void FreeCells();

private:
    T*** link = nullptr;
};

namespace chain_cells {
// Every live cell is also recorded here, so cells that no cache erases (the global
// caches, states that never erase) are freed at process exit instead of leaking.
void Track(void* cell, void (*release)(void*));
void Untrack(void* cell);

template <class P>
void Release(void* cell) {
    delete[] static_cast<P*>(cell);
}
}  // namespace chain_cells

template <class T>
chain_ptr<T> chain_ptr<T>::Make(T* object) {
    T** slot = new T*[1];
    slot[0] = object;
    chain_ptr handle;
    handle.link = new T**[1];
    handle.link[0] = slot;
    chain_cells::Track(slot, &chain_cells::Release<T*>);
    chain_cells::Track(handle.link, &chain_cells::Release<T**>);
    return handle;
}

template <class T>
void chain_ptr<T>::FreeCells() {
    if (link == nullptr) return;
    if (*link != nullptr) {
        chain_cells::Untrack(*link);
        delete[] * link;
        *link = nullptr;
    }
    // The link cell stays (freed at exit): holders that outlive the erase still
    // share it and must read an empty handle, not freed memory.
    link = nullptr;
}
