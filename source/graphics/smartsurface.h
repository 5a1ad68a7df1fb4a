#pragma once

#include <SDL.h>

#include <string>

// A lockable texture loaded from an image, whose pixels can be read while locked.
class SmartSurface {
public:
    SmartSurface() = default;
    explicit SmartSurface(std::string path);
    ~SmartSurface();
    SmartSurface(const SmartSurface&) = delete;
    SmartSurface& operator=(const SmartSurface&) = delete;

    // The image of a plain or archive path, in a texture of its size; false, with a
    // log line, when it cannot be read or no texture can be made.
    bool loadFromFile(std::string path);
    void free();

    void setColor(unsigned char r, unsigned char g, unsigned char b);
    void setBlendMode(SDL_BlendMode blending);
    void setAlpha(unsigned char alpha);
    void Render(int x, int y, SDL_Rect* clip, double angle, SDL_Point* centre, SDL_RendererFlip flip);

    bool lockTexture();
    bool unlockTexture();
    // A pixel as a packed colour (r + g * 256 + b * 65536 + a * 16777216); 0 outside
    // the image or while unlocked.
    unsigned int getPixel32(unsigned x, unsigned y) const;

    SDL_Texture* texture = nullptr;
    void* lockedPixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};
