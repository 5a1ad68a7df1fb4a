#pragma once

#include <cstddef>

// A shared handle into an asset cache: one pointer to a link cell, which points to a
// slot, which holds the object. Copies share the cells, so a cache can swap the object
// in the slot and every holder sees the new one. Holders only read; the slot and the
// object belong to the cache that made them, which alone writes, frees and destroys.
// The link cell counts its holders, the cache's own entry among them, and goes with
// the last: a holder that outlives an erase reads an empty handle, never freed memory
// and never another asset, and a level's reload leaves nothing behind.
template <class T>
class chain_ptr {
public:
    chain_ptr() = default;
    chain_ptr(const chain_ptr& other) : link(other.link) {
        if (link != nullptr) ++link->holders;
    }
    chain_ptr(chain_ptr&& other) noexcept : link(other.link) { other.link = nullptr; }
    chain_ptr& operator=(const chain_ptr& other) {
        if (other.link != nullptr) ++other.link->holders;
        Drop();
        link = other.link;
        return *this;
    }
    chain_ptr& operator=(chain_ptr&& other) noexcept {
        if (this != &other) {
            Drop();
            link = other.link;
            other.link = nullptr;
        }
        return *this;
    }
    ~chain_ptr() { Drop(); }

    // The object, or null when the handle, its link or its slot is empty.
    T* get() const {
        if (link == nullptr || link->slot == nullptr) return nullptr;
        return *link->slot;
    }
    bool loaded() const { return get() != nullptr; }
    bool empty() const { return link == nullptr; }
    bool operator==(const chain_ptr& other) const { return link == other.link; }

    // Cache side.
    static chain_ptr Make(T* object);
    T** slot() const { return link != nullptr ? link->slot : nullptr; }
    // Frees the slot (its object already gone) and lets this handle go: other holders
    // keep the link cell, which now reads empty.
    void FreeCells();

private:
    struct Link {
        T** slot;
        std::size_t holders;
    };
    void Drop();

    Link* link = nullptr;
};

namespace chain_cells {
// Every live cell is also recorded here, so cells that no cache erases (the global
// caches, states that never erase) are freed at process exit instead of leaking.
void Track(void* cell, void (*release)(void*));
void Untrack(void* cell);
// True once the record has freed what was left at exit: handles destroyed later (in
// objects of static lifetime) must not touch their cells again.
bool Closed();

template <class P>
void Release(void* cell) {
    delete[] static_cast<P*>(cell);
}
template <class P>
void ReleaseOne(void* cell) {
    delete static_cast<P*>(cell);
}
}  // namespace chain_cells

template <class T>
chain_ptr<T> chain_ptr<T>::Make(T* object) {
    T** slot = new T*[1];
    slot[0] = object;
    chain_ptr handle;
    handle.link = new Link{slot, 1};
    chain_cells::Track(slot, &chain_cells::Release<T*>);
    chain_cells::Track(handle.link, &chain_cells::ReleaseOne<Link>);
    return handle;
}

template <class T>
void chain_ptr<T>::FreeCells() {
    if (link == nullptr) return;
    if (link->slot != nullptr && !chain_cells::Closed()) {
        chain_cells::Untrack(link->slot);
        delete[] link->slot;
        link->slot = nullptr;
    }
    Drop();
}

template <class T>
void chain_ptr<T>::Drop() {
    Link* const held = link;
    link = nullptr;
    if (held == nullptr || chain_cells::Closed() || --held->holders != 0) return;
    // The slot stays when the cache still has the object: the cache frees it (or the
    // record does, at exit).
    chain_cells::Untrack(held);
    delete held;
}
