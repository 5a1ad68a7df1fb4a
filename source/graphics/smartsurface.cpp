/*
 * Loads an image into a streaming texture that can be drawn and, while locked, read pixel by
 * pixel. Loading runs from ReadImage, which decodes the file, to UploadImage, which makes the
 * texture. The texture pointer tells whether anything is loaded, and lockedPixels whether a lock
 * is held. Reading a pixel needs lockTexture first, and unlockTexture ends the access.
 */
#include "graphics/smartsurface.h"

#include <cstdint>
#include <cstring>

#include "core/app.h"
#include "core/console.h"
#include "graphics/renderhelp.h"
#include "resources/gamefile.h"
#include "resources/imagedecoder.h"

namespace {
// The decoder's byte order (r, g, b, a), so that a locked pixel reads as a packed colour.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ABGR8888;

// An empty image stands for any failure, which the caller tests with operator!. The stream is
// taken out of the file object, so it has to be closed here.
DecodedImage ReadImage(const std::string& path) {
    GameFile file;
    if (!file.Open(path, false)) return DecodedImage();
    SDL_RWops* stream = file.TakeStream();
    DecodedImage image = DecodeImage(stream);
    SDL_RWclose(stream);
    return image;
}

SDL_Texture* UploadImage(const DecodedImage& image) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
    if (texture == nullptr) return nullptr;
    // The pitch is width * 4 because decoded rows are packed without padding: a row of 100 pixels
    // takes 400 bytes.
    if (SDL_UpdateTexture(texture, nullptr, image.pixels.get(), image.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}
}  // namespace

SmartSurface::SmartSurface(std::string path) { loadFromFile(std::move(path)); }

SmartSurface::~SmartSurface() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

// The old image goes first, so a failed load leaves the surface empty with size 0 rather than
// showing the previous picture.
bool SmartSurface::loadFromFile(std::string path) {
    free();
    const DecodedImage image = ReadImage(path);
    if (!image) {
        OV_LOG("Cannot read the image [%s]", path);
        return false;
    }
    texture = UploadImage(image);
    if (texture == nullptr) {
        OV_LOG("Cannot make a texture of [%s]: %s", path, SDL_GetError());
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

void SmartSurface::free() {
    if (texture == nullptr) return;
    SDL_DestroyTexture(texture);
    texture = nullptr;
    lockedPixels = nullptr;
    pitch = 0;
    width = 0;
    height = 0;
}

void SmartSurface::setColor(unsigned char r, unsigned char g, unsigned char b) {
    if (texture != nullptr) SDL_SetTextureColorMod(texture, r, g, b);
}

void SmartSurface::setBlendMode(SDL_BlendMode blending) {
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, blending);
}

void SmartSurface::setAlpha(unsigned char alpha) {
    if (texture != nullptr) SDL_SetTextureAlphaMod(texture, alpha);
}

void SmartSurface::Render(int x, int y, SDL_Rect* clip, double angle, SDL_Point* centre, SDL_RendererFlip flip) {
    SDL_Renderer* renderer = app::Renderer();
    if (renderer == nullptr || texture == nullptr) return;
    // A clip also sets the size drawn: a 16 x 16 clip of a larger image covers 16 x 16 units
    // before scaling.
    const int w = clip != nullptr ? clip->w : width;
    const int h = clip != nullptr ? clip->h : height;
    const SDL_Rect where{RenderHelp::MapX(static_cast<float>(x)), RenderHelp::MapY(static_cast<float>(y)),
                         RenderHelp::MapW(static_cast<float>(w)), RenderHelp::MapH(static_cast<float>(h))};
    RenderHelp::CopyEx(renderer, texture, clip, &where, angle, centre, flip);
}

bool SmartSurface::lockTexture() {
    // A second lock is refused, so each successful lock pairs with one unlock.
    if (lockedPixels != nullptr || texture == nullptr) return false;
    if (SDL_LockTexture(texture, nullptr, &lockedPixels, &pitch) != 0) {
        lockedPixels = nullptr;
        pitch = 0;
        return false;
    }
    return true;
}

bool SmartSurface::unlockTexture() {
    if (lockedPixels == nullptr) return false;
    SDL_UnlockTexture(texture);
    lockedPixels = nullptr;
    pitch = 0;
    return true;
}

unsigned int SmartSurface::getPixel32(unsigned x, unsigned y) const {
    // The unsigned coordinates turn a negative argument into a huge one, which the same test
    // rejects.
    if (lockedPixels == nullptr || x >= static_cast<unsigned>(width) || y >= static_cast<unsigned>(height)) return 0;
    uint32_t word = 0;
    // Rows are pitch bytes apart, which may exceed width * 4. With a pitch of 512, pixel (3, 2)
    // starts at byte 2 * 512 + 3 * 4 = 1036.
    std::memcpy(&word, static_cast<const unsigned char*>(lockedPixels) + static_cast<size_t>(y) * pitch + x * 4u, 4);
    return word;
}
