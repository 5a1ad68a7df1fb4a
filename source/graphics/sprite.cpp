/*
 * Turns images from files, archives or streams into textures and lays out their animation frames.
 * A constructor takes a texture handle or obtains one through Open or the asset manager, and
 * SetUpFrames then measures it, so the texture has to be attached first. The Preload methods work
 * without a sprite: they decode, recolour if asked, upload, and return a raw texture that the
 * caller must look after. MakeTexture is the step they all end in.
 */
#include "graphics/sprite.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "core/app.h"
#include "core/console.h"
#include "core/dirmanager.h"
#include "core/orvik.h"
#include "graphics/assetmanager.h"
#include "resources/gamefile.h"
#include "resources/imagedecoder.h"
#include "resources/resourcemanager.h"

namespace {
orvik::outstream out;

bool IsArchivePath(const std::string& path) { return DirManager::IsArchivePath(path); }

// The palette pass. Images hold few colours in long runs, so a small table of recent
// answers spares most look-ups in the replacer's ordered maps; the replacer still sees
// every distinct colour once, as it records them.
void ReplaceColors(uint32_t* pixels, size_t count, ColorReplacer& replacer) {
    struct Recent {
        uint32_t from;
        uint32_t to;
        bool used;
    };
    // Zeroed entries would look like a stored answer for colour 0, so the used flag tells an empty
    // slot from a real one.
    Recent recent[256] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint32_t color = pixels[i];
        // The product wraps at 32 bits and the shift keeps its top eight, giving a slot from 0 to
        // 255; colour 1 lands in slot 158. Colours sharing a slot replace each other, and the full
        // colour is compared, so a clash costs another look-up but never a wrong answer.
        Recent& slot = recent[(color * 2654435761u) >> 24];
        if (!slot.used || slot.from != color) slot = Recent{color, replacer.Get(color), true};
        pixels[i] = slot.to;
    }
}

// Decoded RGBA pixels into a texture on the application's renderer.
SDL_Texture* MakeTexture(DecodedImage image, ColorReplacer* replacer, bool smooth, const std::string& name) {
    if (!image) return nullptr;
    uint32_t* words = reinterpret_cast<uint32_t*>(image.pixels.get());
    if (replacer != nullptr)
        ReplaceColors(words, static_cast<size_t>(image.width) * static_cast<size_t>(image.height), *replacer);
    // The surface borrows the decoded pixels without copying them, so image must outlive it. The
    // masks put red in the lowest byte, which matches r, g, b, a order in memory on a
    // little-endian machine.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(image.pixels.get(), image.width, image.height, 32, image.width * 4,
                                                    0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (surface == nullptr) {
        LogTagged("Preload", "Cannot preload sprite [%s] because: %s", name, SDL_GetError());
        return nullptr;
    }
    // The scaling hint counts when the texture is created, so it is set just before and put to "0"
    // afterwards for later textures.
    if (smooth) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* renderer = app::Renderer();
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    if (smooth) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_FreeSurface(surface);
    return texture;
}

SDL_Texture* DecodeStream(SDL_RWops* stream, ColorReplacer* replacer, bool smooth, const std::string& name) {
    return MakeTexture(DecodeImage(stream), replacer, smooth, name);
}
}  // namespace

const std::string Sprite::kNoName;

// Gives equal names one string, so sprites hold a pointer instead of a copy. Entries are never
// removed, which keeps the pointers valid while the set exists.
const std::string* Sprite::SharedName(std::string_view spriteName) {
    if (spriteName.empty()) return &kNoName;
    struct Hash {
        using is_transparent = void;
        // Hashing a string_view lets a known name be found without building a std::string; only a
        // new name allocates one.
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Node-based: an entry stays where it is while others are added.
    static std::unordered_set<std::string, Hash, std::equal_to<>> names;
    auto found = names.find(spriteName);
    if (found == names.end()) found = names.emplace(spriteName).first;
    return &*found;
}

Sprite::Sprite(chain_ptr<SDL_Texture> handle, std::string_view spriteName, int frames, float time, int repeats,
               bool smoothLoad)
    : smooth(smoothLoad), texture(handle), name(SharedName(spriteName)), frameTime(time), repeatCount(repeats) {
    SetUpFrames(frames);
}

Sprite::Sprite(chain_ptr<SDL_Texture> handle, std::string_view spriteName, ColorReplacer&, int frames, float time,
               int repeats, bool smoothLoad)
    : Sprite(handle, spriteName, frames, time, repeats, smoothLoad) {
    MakeOpaque();
}

Sprite::Sprite(const char* path, ColorReplacer& replacer, int frames, float time, int repeats, bool smoothLoad)
    : smooth(smoothLoad), name(SharedName(path != nullptr ? path : "")), frameTime(time), repeatCount(repeats) {
    // A null path has become the empty name by now, so the asset manager gets a string in either
    // case.
    texture = GlobalAssetManager::GetInstance()->makeTexture(false, *name, replacer, smoothLoad);
    SetUpFrames(frames);
    MakeOpaque();
}

Sprite::Sprite(SDL_RWops* stream, std::string spriteName, int frames, float time, int repeats, bool smoothLoad)
    : name(SharedName(spriteName)), frameTime(time), repeatCount(repeats) {
    // The stream is read but not closed here; it stays with the caller.
    Open(stream, spriteName, smoothLoad);
    SetUpFrames(frames);
    MakeOpaque();
}

Sprite::Sprite(const char* path, int frames, float time, int repeats, bool smoothLoad)
    : name(SharedName(path != nullptr ? path : "")), frameTime(time), repeatCount(repeats) {
    if (path != nullptr) Open(path, smoothLoad);
    SetUpFrames(frames);
    MakeOpaque();
}

Sprite::Sprite(char* path, int frames, float time, int repeats, bool smoothLoad)
    : Sprite(static_cast<const char*>(path), frames, time, repeats, smoothLoad) {}

// Cuts the sheet into equal frames side by side, each as high as the whole scaled image, and goes
// back to the first column. Without a texture it works from the sizes already stored.
void Sprite::SetUpFrames(int frames) {
    // A frame count below 1 would divide by zero; one frame is the whole sheet.
    if (frames < 1) frames = 1;
    frameCount = frames;
    if (SDL_Texture* t = texture.get()) {
        SDL_QueryTexture(t, nullptr, nullptr, &textureWidth, &textureHeight);
        clip = SDL_Rect{0, 0, textureWidth, textureHeight};
    }
    frameSize.y = static_cast<int>(static_cast<float>(textureHeight) * scaleY);
    const int scaledWidth = static_cast<int>(static_cast<float>(textureWidth) * scaleX);
    frameSize.x = std::min(scaledWidth / frames, scaledWidth);
    if (frameSize.x != 0) {
        repeatsDone = 0;
        // The count is worked out again from the whole-pixel frame width, so it can differ from
        // the one asked for: 100 pixels in 30 frames gives frames 3 wide and 33 of them. With more
        // frames than pixels the width is 0, and skipping this avoids dividing by it.
        frameCount = scaledWidth / frameSize.x;
    }
    frame.x = 0;
    clip = SDL_Rect{0, frame.y * frameSize.y, frameSize.x, frameSize.y};
}

void Sprite::MakeOpaque() {
    // SDL keeps the alpha on the texture, not the sprite, so this affects everything else that
    // draws the same texture.
    if (SDL_Texture* t = texture.get()) SDL_SetTextureAlphaMod(t, 255);
    alpha = 255;
}

// Takes the size and a clip of the whole image from the attached texture. On failure the old size
// and clip remain, and false tells the caller there is no texture.
bool Sprite::AttachWhole() {
    SDL_Texture* t = texture.get();
    if (t == nullptr) return false;
    SDL_QueryTexture(t, nullptr, nullptr, &textureWidth, &textureHeight);
    clip = SDL_Rect{0, 0, textureWidth, textureHeight};
    return true;
}

// Takes only the measurements of another texture; the sprite's own texture stays attached.
void Sprite::Query(chain_ptr<SDL_Texture> other) {
    SDL_Texture* t = other.get();
    if (t == nullptr) return;
    SDL_QueryTexture(t, nullptr, nullptr, &textureWidth, &textureHeight);
    clip = SDL_Rect{0, 0, textureWidth, textureHeight};
}

bool Sprite::Open(const char* path, bool smoothLoad) {
    // The scale goes back to 1 even if the open then fails. Frames are not laid out here, so the
    // constructors call SetUpFrames afterwards.
    scaleX = scaleY = 1;
    if (path == nullptr) return false;
    const std::string assetPath = path;
    if (IsArchivePath(assetPath)) {
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile(assetPath);
        // A null stream is passed on as well, so that a missing archive entry is reported in the
        // same place as a bad image.
        const bool opened = Open(stream, assetPath, smoothLoad);
        if (stream != nullptr) SDL_RWclose(stream);
        return opened;
    }
    texture = GlobalAssetManager::GetInstance()->makeTexture(false, assetPath, smoothLoad);
    return AttachWhole();
}

bool Sprite::Open(SDL_RWops* stream, std::string streamName, bool smoothLoad) {
    scaleX = scaleY = 1;
    // The handle is replaced before success is known, so a failed open leaves the sprite without
    // its former texture.
    texture = GlobalAssetManager::GetInstance()->makeTexture(false, stream, streamName, smoothLoad);
    if (AttachWhole()) return true;
    Console::GetInstance(false)->AddText("Cannot load rwop sprite FAAAAIL [%s]", streamName);
    return false;
}

SDL_Texture* Sprite::Preload(const char* path, bool adjust, bool smoothLoad) {
    if (path == nullptr) return nullptr;
    std::string filePath = path;
    if (IsArchivePath(filePath)) {
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile(filePath);
        SDL_Texture* texture = Preload(stream, filePath, smoothLoad);
        if (stream != nullptr) SDL_RWclose(stream);
        return texture;
    }
    // Adjusting applies to regular files alone; an archive path has already returned through the
    // branch above.
    if (adjust) filePath = DirManager::AdjustAssetsPath(filePath);
    SDL_RWops* file = OpenRegularFile(filePath);
    if (file == nullptr) {
        OV_LOG("Cannot preload sprite [%s] because: %s", filePath, SDL_GetError());
        return nullptr;
    }
    SDL_Texture* texture = DecodeStream(file, nullptr, smoothLoad, filePath);
    SDL_RWclose(file);
    return texture;
}

SDL_Texture* Sprite::Preload(SDL_RWops* stream, std::string streamName, bool smoothLoad) {
    if (smoothLoad) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Texture* texture = nullptr;
    if (stream == nullptr)
        OV_LOG("Cannot preload rw sprite [%s]", streamName);
    else
        texture = DecodeStream(stream, nullptr, smoothLoad, streamName);
    if (smoothLoad) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    return texture;
}

SDL_Texture* Sprite::Preload(std::string path, ColorReplacer& replacer, bool smoothLoad) {
    if (path.empty()) return nullptr;
    // Here the path is adjusted before the archive test, so the adjusted form decides which way
    // the image is read.
    path = DirManager::AdjustAssetsPath(path);
    if (IsArchivePath(path)) {
        SDL_RWops* stream = ResourceManager::GetInstance()->GetFile(path);
        if (stream == nullptr) {
            out << "Error loading [" << path << "]: " << SDL_GetError() << "\n";
            return nullptr;
        }
        SDL_Texture* texture = DecodeStream(stream, &replacer, smoothLoad, path);
        SDL_RWclose(stream);
        return texture;
    }
    // An image that cannot be decoded comes back empty, and MakeTexture turns that into null
    // before it touches the replacer.
    return MakeTexture(DecodeImageFile(path), &replacer, smoothLoad, path);
}
