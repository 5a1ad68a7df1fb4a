#pragma once

#include <SDL.h>

#include <memory>
#include <string>

// An image decoded into RGBA pixels, four bytes a pixel, rows top to bottom; a
// pixel read as a little-endian word is r + g * 256 + b * 65536 + a * 16777216.
struct DecodedImage {
    struct Free {
        void operator()(unsigned char* pixels) const;
    };
    std::unique_ptr<unsigned char, Free> pixels;
    int width = 0;
    int height = 0;

    explicit operator bool() const { return pixels != nullptr; }
};

// The one image decoder (PNG and the other formats stb_image reads). A stream is
// read from where it stands to its end and left open; null pixels on any failure.
DecodedImage DecodeImage(SDL_RWops* stream);
DecodedImage DecodeImageFile(const std::string& path);
