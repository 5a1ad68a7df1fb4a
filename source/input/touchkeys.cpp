#include "input/touchkeys.h"

#include "core/screenmanager.h"
#include "graphics/renderhelp.h"
#include "graphics/text.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/touch.h"

TouchKeys::TouchKeys() = default;

TouchKeys::TouchKeys(int keyCode, GenericPoint<int> position, GenericPoint<int> size, std::string text)
    : label(std::make_shared<Text>(text, 12, SDL_Color{100, 200, 100, 0})),
      rect{static_cast<float>(position.x), static_cast<float>(position.y), static_cast<float>(size.x),
           static_cast<float>(size.y)},
      key(keyCode) {}

bool TouchKeys::Contains(float x, float y) const {
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

bool TouchKeys::Touched(const Touch& touch, const Mouse& mouse) const {
    // Fingers are tested in window pixels, like the rectangle and the mouse.
    const GenericPoint<int> window = ScreenManager::GetInstance()->windowSize;
    for (const Finger& finger : touch.fingers) {
        if (!IsDownState(finger.state)) continue;
        if (Contains(finger.rawPosition.x * static_cast<float>(window.x),
                     finger.rawPosition.y * static_cast<float>(window.y)))
            return true;
    }
    return IsDownState(mouse.GetState(1)) &&
           Contains(static_cast<float>(mouse.position.x), static_cast<float>(mouse.position.y));
}

void TouchKeys::Update(float, Keyboard& keyboard, Touch& touch, Mouse& mouse) {
    if (key == -1) return;
    const bool touched = Touched(touch, mouse);
    if (touched && !pressed) {
        keyboard.KeyPress(key);
        pressed = true;
    } else if (!touched && pressed) {
        keyboard.KeyRelease(key);
        pressed = false;
    }
}

namespace {
// The key's window rectangle where the renderer draws now. Drawn into the logical-size
// screen texture, it is taken back through the stretch that copies the texture onto the
// window, so it lands where the hit test looks.
GenericRect<float> DrawnRect(const GenericRect<float>& window) {
    const ScreenManager* screen = ScreenManager::GetInstance();
    if (screen->renderer == nullptr || screen->screenTexture == nullptr ||
        SDL_GetRenderTarget(screen->renderer) != screen->screenTexture)
        return window;
    const float sx = screen->scale.x > 0 ? screen->scale.x : 1;
    const float sy = screen->scale.y > 0 ? screen->scale.y : 1;
    const float ox = static_cast<float>(screen->renderOffset.x) + screen->shakeOffset.x;
    const float oy = static_cast<float>(screen->renderOffset.y) + screen->shakeOffset.y;
    return {(window.x - ox) / sx, (window.y - oy) / sy, window.w / sx, window.h / sy};
}
}  // namespace

void TouchKeys::Render() {
    if (key == -1) return;
    const GenericRect<float> drawn = DrawnRect(rect);
    const int x = static_cast<int>(drawn.x);
    const int y = static_cast<int>(drawn.y);
    RenderHelp::DrawSquareColorANS(x, y, static_cast<int>(drawn.w), static_cast<int>(drawn.h), 0, 0, 255,
                                   pressed ? 100 : 255);
    // At the key's corner in the target's pixels; the text keeps its own size there.
    if (label) label->RenderRS(x + 2, y + 2, 0);
}
