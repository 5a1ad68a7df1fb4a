/*
 * Supplies the engine's fallback behaviour and its answer to a window resize. OnResize first
 * refits the screen texture, then lets the configured mode pick between restoring the size,
 * scaling, resizing the camera and setting the renderer's logical size.
 */
#include "core/app/defaultbehavior.h"

#include "core/app.h"
#include "core/camera.h"
#include "core/screenmanager.h"
#include "graphics/text.h"
#include "settings/configmanager.h"

namespace {
// Adds only a public destructor over the base's protected one.
class EngineBehavior final : public DefaultBehavior {};
}  // namespace

DefaultBehavior* DefaultBehavior::GetInstance() {
    static EngineBehavior instance;
    return &instance;
}

void DefaultBehavior::OnClose() { Text::Clear(); }

bool DefaultBehavior::OnResize(int w, int h) {
    ConfigManager* config = ConfigManager::GetInstance();
    const GenericPoint<int> logical = config->GetScreenSize();
    ScreenManager* screen = ScreenManager::GetInstance();
    // Modes other than 1 and 2 never rescale: the screen texture follows the mode alone.
    screen->FitScreenTexture();
    switch (config->GetResizeMode()) {
        case 0:
            // Resizes only on a difference: with 640 x 480 configured, 800 x 600 is put back,
            // while 640 x 480 passes untouched.
            if (w != logical.x || h != logical.y) screen->Resize(logical.x, logical.y);
            return false;
        case 1: screen->ResizeToScale(w, h, ScreenManager::ResizeSameScale); return true;
        case 2: screen->ResizeToScale(w, h, ScreenManager::ResizeEachAxis); return true;
        case 3: Camera::Resize(GenericPoint<float>(static_cast<float>(w), static_cast<float>(h))); return true;
        case 4:
            if (app::Renderer() != nullptr) SDL_RenderSetLogicalSize(app::Renderer(), logical.x, logical.y);
            return true;
        default: return true;
    }
}
