/*
 * Decodes images from an SDL stream or a named file into RGBA pixels through stb_image. Both ways
 * end in Take, which gives the pixels an owner, and a failed decode sets SDL's error.
 */
#include "resources/imagedecoder.h"

#include <stb_image.h>

#include <climits>

#include "resources/resourcemanager.h"

// stb_image allocated the pixels, so its own function has to free them.
void DecodedImage::Free::operator()(unsigned char* pixels) const { stbi_image_free(pixels); }

namespace {
DecodedImage Take(stbi_uc* pixels, int width, int height) {
    DecodedImage image;
    image.pixels.reset(pixels);
    // Without pixels the size stays 0 by 0, whatever the decoder left in the two values.
    if (pixels != nullptr) {
        image.width = width;
        image.height = height;
    }
    return image;
}
}  // namespace

DecodedImage DecodeImage(SDL_RWops* stream) {
    unsigned long size = 0;
    char* buffer = ResourceManager::GetFileBuffer(stream, size);
    if (buffer == nullptr) return DecodedImage();
    // The buffer size counts the closing NUL byte, which is not part of the image.
    const unsigned long length = size > 0 ? size - 1 : 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = nullptr;
    // stb_image takes the length as an int, hence the upper bound. The final 4 asks for RGBA
    // whatever the file holds; `channels` receives the file's own count.
    if (length > 0 && length <= static_cast<unsigned long>(INT_MAX))
        pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(buffer), static_cast<int>(length), &width,
                                       &height, &channels, 4);
    ResourceManager::ClearFileBuffer(buffer);
    // No line here; a caller that names SDL's error names this image's.
    if (pixels == nullptr) SDL_SetError("Not an image that can be decoded: %s", length > 0 ? stbi_failure_reason() : "no bytes");
    return Take(pixels, width, height);
}

DecodedImage DecodeImageFile(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) SDL_SetError("Cannot decode %s: %s", path.c_str(), stbi_failure_reason());
    return Take(pixels, width, height);
}
