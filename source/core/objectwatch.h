#pragma once

// Engine objects that scripts can hold report the end of their life here, so
// the script side can cut its handles before the memory is used again. The
// hook stays null until a script holds an object.
namespace objectwatch {

inline void (*onGone)(const void* object) = nullptr;
// A second listener: the script side's list of the objects its constructors made.
inline void (*onGoneMade)(const void* object) = nullptr;

inline void Gone(const void* object) {
    if (onGone != nullptr) onGone(object);
    if (onGoneMade != nullptr) onGoneMade(object);
}

}  // namespace objectwatch
