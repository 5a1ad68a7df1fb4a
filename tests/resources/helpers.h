#pragma once

#include <SDL.h>

#include <string>

// Reads a stream to its end and closes it; "<null>" for a null stream.
inline std::string Drain(SDL_RWops* stream) {
    if (stream == nullptr) return "<null>";
    std::string bytes;
    char buffer[256];
    size_t got = 0;
    while ((got = SDL_RWread(stream, buffer, 1, sizeof buffer)) > 0) bytes.append(buffer, got);
    SDL_RWclose(stream);
    return bytes;
}

inline std::string BaseDirectory() {
    char* base = SDL_GetBasePath();
    std::string path = base == nullptr ? "" : base;
    SDL_free(base);
    return path;
}
