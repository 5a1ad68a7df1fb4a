/*
 * Keeps a start tick and reports the unsigned difference, which survives a counter wrap; Set
 * back-dates the start by ms.
 */
#include "core/timer.h"

#include <SDL.h>

Stopwatch::Stopwatch() : start(static_cast<int>(SDL_GetTicks())) {}

void Stopwatch::Set(int ms) { start = static_cast<int>(SDL_GetTicks()) - ms; }

void Stopwatch::Reset() { start = static_cast<int>(SDL_GetTicks()); }

unsigned int Stopwatch::Get() const {
    return static_cast<unsigned int>(SDL_GetTicks()) - static_cast<unsigned int>(start);
}
