#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

#include "core/chainptr.h"
#include "core/geometry.h"
#include "core/saturate.h"
#include "graphics/colorreplacer.h"

// A view of one cached texture as a grid of animation frames, with its own clip,
// scale, flip and centre. Sprites are values: a copy shares the texture handle and the
// name and nothing else, so copying stays cheap. Tint and alpha live on the shared texture.
class Sprite {
public:
    Sprite() = default;
    Sprite(chain_ptr<SDL_Texture> texture, std::string_view name, int frames, float frameTime,
           int repeatCount, bool smooth);
    // Also makes the texture opaque again; the replacer is not used.
    Sprite(chain_ptr<SDL_Texture> texture, std::string_view name, ColorReplacer& replacer, int frames,
           float frameTime, int repeatCount, bool smooth);
    Sprite(const char* path, ColorReplacer& replacer, int frames, float frameTime, int repeatCount,
           bool smooth);
    Sprite(SDL_RWops* stream, std::string name, int frames, float frameTime, int repeatCount,
           bool smooth);
    Sprite(const char* path, int frames, float frameTime, int repeatCount, bool smooth);
    Sprite(char* path, int frames, float frameTime, int repeatCount, bool smooth);

    // The loaders: a new texture the caller owns, or null.
    static SDL_Texture* Preload(const char* path, bool adjust, bool smooth);
    static SDL_Texture* Preload(SDL_RWops* stream, std::string name, bool smooth);
    static SDL_Texture* Preload(std::string path, ColorReplacer& replacer, bool smooth);

    // Attach a texture of the global cache.
    bool Open(const char* path, bool smooth);
    bool Open(SDL_RWops* stream, std::string name, bool smooth);
    bool Openf(std::string path, bool smooth) { return Open(path.c_str(), smooth); }
    void Query(chain_ptr<SDL_Texture> other);
    bool IsLoaded() const { return texture.loaded(); }
    Sprite* GetMe() { return this; }
    void Kill() {}
    bool CopyTexture() { return false; }

    // Geometry.
    void SetGrid(int w, int h);
    void SetFrame(int column, int row);
    void SetClip(int x, int y, int w, int h) { clip = SDL_Rect{x, y, w, h}; }
    void SetFrameCount(int n) {
        frameCount = n;
        repeatsDone = 0;
    }
    int GetFrameCount() const { return frameCount; }
    GenericPoint<int> GetGrid() const { return frameSize; }
    GenericPoint<float> GetFrame() const { return GenericPoint<float>(float(frame.x), float(frame.y)); }
    GenericPoint<float> GetCurrentFrame() const { return GetFrame(); }
    int GetWidth() const { return static_cast<int>(static_cast<float>(textureWidth) * scaleX); }
    int GetHeight() const { return static_cast<int>(static_cast<float>(textureHeight) * scaleY); }
    int GetFrameWidth() const { return static_cast<int>(static_cast<float>(clip.w) * scaleX); }
    int GetFrameHeight() const { return static_cast<int>(static_cast<float>(clip.h) * scaleY); }
    SDL_Rect GetClip() const { return clip; }

    // Animation, in frame-time units.
    void Update(float dt);
    void SetFrameTime(float t) {
        frameTime = t;
        frameClock = 0;
    }
    float GetFrameTime() const { return frameTime; }
    void SetRepeatTimes(int n) { repeatCount = n; }
    int GetRepeatTimes() const { return repeatCount; }
    bool IsAnimationOver() const { return repeatsDone >= repeatCount; }
    void ResetAnimation(bool resetRow);

    // Drawing: mapped from logical pixels onto the window, or raw on the current target.
    void Render(int x, int y, double angle);
    void Render(GenericPoint<int> position, double angle);
    void Renderxy(int x, int y, double angle);
    void Renderpoint(GenericPoint<int> position, double angle) { Render(position, angle); }
    void RawRender(int x, int y, double angle);

    // Appearance; alpha and tint change every sprite of the same texture.
    void SetAlpha(Uint8 a);
    Uint8 GetAlpha() const { return alpha; }
    void ReBlend(Uint8 r, Uint8 g, Uint8 b);
    void SetFlip(SDL_RendererFlip f) { flip = f; }
    SDL_RendererFlip GetFlip() const { return flip; }
    void SetCenter(GenericPoint<float> c);
    GenericPoint<float> GetCenter() const { return GenericPoint<float>(float(centerX), float(centerY)); }
    // Held to what the screen can show (orvik::HoldScale).
    void SetScaleX(float s) { scaleX = orvik::HoldScale(s); }
    void SetScaleY(float s) { scaleY = orvik::HoldScale(s); }
    void SetScale(GenericPoint<float> s) {
        scaleX = orvik::HoldScale(s.x);
        scaleY = orvik::HoldScale(s.y);
    }
    GenericPoint<float> GetScale() const { return GenericPoint<float>(scaleX, scaleY); }
    const std::string& GetName() const { return *name; }
    chain_ptr<SDL_Texture> GetHandle() const { return texture; }

    bool smooth = false;
    chain_ptr<SDL_Texture> texture;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    // One string a name for the whole process: a spawn copies its sprite, and a name held
    // by value would be a heap copy each time.
    const std::string* name = &kNoName;
    Uint8 tint[3] = {255, 255, 255};
    Uint8 alpha = 255;
    float scaleX = 1;
    float scaleY = 1;
    float frameClock = 0;
    float frameTime = 0;
    int repeatsDone = 0;
    int repeatCount = 1;
    int frameCount = 1;
    GenericPoint<int> frame;
    GenericPoint<int> frameSize;
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_Rect clip{0, 0, 0, 0};
    int centerX = 0;
    int centerY = 0;
    bool hasCenter = false;
    bool centerScaling = false;

private:
    static const std::string kNoName;
    static const std::string* SharedName(std::string_view name);
    void SetUpFrames(int frames);
    void MakeOpaque();
    bool AttachWhole();
    void Draw(const SDL_Rect& destination, double angle);
};
