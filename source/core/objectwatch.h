#pragma once

// Engine objects that scripts can hold report the end of their life here, so
// the script side can cut its handles before the memory is used again. The list
// stays empty until a script holds an object; every GameObject, UIBase and
// GenericState destructor calls Gone, and every pool that copies a new object over
// a dead one calls Reused, so it is a plain loop over a fixed array.
namespace objectwatch {

using Listener = void (*)(const void* object);

// The script side uses two and the camera one; the rest is room, and a full list refuses.
inline constexpr int kMaxListeners = 4;

namespace detail {
inline Listener listeners[kMaxListeners] = {};
inline int count = 0;
}  // namespace detail

// Appends `listener`, so it hears of a deletion after those added before it.
// One already listed keeps its place (callers add theirs on every use). False
// for a null listener or a full list.
inline bool AddListener(Listener listener) {
    if (listener == nullptr) return false;
    for (int i = 0; i < detail::count; ++i)
        if (detail::listeners[i] == listener) return true;
    if (detail::count == kMaxListeners) return false;
    detail::listeners[detail::count++] = listener;
    return true;
}

// Takes `listener` out, the others keeping their order; one not listed is ignored.
inline void RemoveListener(Listener listener) {
    for (int i = 0; i < detail::count; ++i) {
        if (detail::listeners[i] != listener) continue;
        for (int j = i + 1; j < detail::count; ++j) detail::listeners[j - 1] = detail::listeners[j];
        detail::listeners[--detail::count] = nullptr;
        return;
    }
}

// Calls the listeners in the order they were added. A listener must not add or
// remove listeners while it runs.
inline void Gone(const void* object) {
    for (int i = 0; i < detail::count; ++i) detail::listeners[i](object);
}

// A pool slot (or a dead object's reused place) is about to hold a new object: for
// whoever kept the old one's address (a script handle, the camera's focus) the old
// object is gone, as if deleted, so nothing reaches the newcomer through it.
inline void Reused(const void* object) { Gone(object); }

}  // namespace objectwatch
