#pragma once

#include <SDL.h>

#include <string>

#include "core/geometry.h"

// How the window's pixels map onto the logical screen: a scale per axis in
// eighths, a horizontal offset that centres the picture and black bars around it.
// While the scale is whole on both axes, windowed or fullscreen, the frame is drawn
// into a screen texture at logical size (the game's 160 x 144; FitScreenTexture makes
// it) and stretched once onto the window: the same pixels for far less filling.
// Eighths keep drawing straight onto the window, whose rounding a stretched texture
// cannot give.
class ScreenManager {
public:
    enum ResizeAction { ResizeSameScale = 0, ResizeEachAxis = 1 };

    static ScreenManager* GetInstance();
    ScreenManager();
    ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    SDL_Window* StartScreen(std::string title);
    SDL_Renderer* StartRenderer();
    void TerminateScreen();
    void NotyifyScreenClosed();

    bool MakeDefaultScreenAsTexture();
    bool ClearScreenTexture();
    // Makes or releases the screen texture for the current scale and resize mode; the
    // one place that decides it, called whenever either may have changed.
    void FitScreenTexture();

    void PreRender();
    void Render();
    void RenderPresent();

    void NotifyResized();
    void SetWindowSize(int w, int h);
    void Resize(int w, int h);
    // Centres the window on its display at its present size: a window made small and
    // grown from its corner would reach past the display's edge.
    void CentreWindow();
    void ResizeToScale(int w, int h, ResizeAction action);
    void SetScreenName(std::string title);
    void Update(float dt);
    void SetRenderTarget(SDL_Texture* texture, bool screen);

    // Starts a shake of amplitude (ax, ay) logical pixels, a new offset every interval.
    void Shake(float ax, float ay, float interval, float duration);

    // The scale drawing uses: 1 while the screen texture takes the drawing.
    GenericPoint<float> DrawScale() const;
    // Where drawing puts the logical origin: the render offset plus the shake, or 0
    // in the screen texture, whose copy onto the window applies them once.
    GenericPoint<float> DrawOrigin() const;
    // The screen mapping of one logical coordinate or length, which every drawing
    // operation in logical pixels applies.
    int MapX(float x) const;
    int MapY(float y) const;
    int MapW(float w) const;
    int MapH(float h) const;

    SDL_Texture* screenTexture = nullptr;
    // False keeps every scale on the direct path (tests and benches compare the two).
    bool stretchWholeScales = true;
    float fps = 0;
    float fpsTimer = 11.0f;
    int fpsFrames = 0;
    bool shaking = false;
    float shakeTime = 0;
    float shakeInterval = 0;
    float shakeStep = 0;
    GenericPoint<float> shakeAmplitude;
    GenericPoint<float> shakeOffset;
    GenericPoint<float> minimumScale{1, 1};
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    GenericPoint<int> displaySize;
    GenericPoint<int> windowSize;
    // The size StartScreen makes the window at; (0, 0) is the logical size. A game that
    // shows its screen larger sets it before the screen starts, so that the window opens
    // at its final size and place rather than growing from its corner.
    GenericPoint<int> firstWindowSize;
    GenericPoint<int> screenSize;
    GenericPoint<int> renderOffset;
    GenericPoint<int> maxView;
    GenericPoint<float> scale{1, 1};
    SDL_DisplayMode displayMode{};

private:
    void FillBar(int x, int y, int w, int h);
    void LogDisplayMismatch();
    float ShakeAxis(float amplitude, float axisScale);
};
