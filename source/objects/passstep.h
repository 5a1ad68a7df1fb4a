#pragma once

#include <type_traits>

// Whether the objects of class T take the update pass's step in one call,
// `bool UpdateIfLive(float dt, const GenericRect<int>& area)`: false when the
// object is dead; else it is updated where the pass would update it (it insists,
// or lies inside the area) and the answer is true. For a class whose liveness
// and update share costly work, done once so. Specialised next to the class.
template <class T>
struct StepsInOneCall : std::false_type {};

// What a pass over the objects of class T keeps for its length: an object made at
// the pass's start and dropped at its end, for work that all its steps share.
// Nothing by default. Specialised next to the class.
template <class T>
struct PassScope {
    struct type {};
};

// How a scan that asks nothing but liveness (a spawn's search for a free slot,
// the draw selection) asks the objects of class T: `bool Dead(T&)`, the object's
// own IsDead() by default. Between two asks such a scan runs no code of the
// objects' own, only the asks: a class whose asks can share work while nothing
// else runs between them may specialise it next to the class.
template <class T>
struct LivenessScan {
    struct type {
        bool Dead(T& object) { return object.IsDead(); }
    };
};
