#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/assetmanager.h"
#include "input/inputmanager.h"
#include "resources/resourcemanager.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/sdlsession.h"
#include "ui/uibase.h"

namespace widgets {

using Event = std::function<void()>;

inline Event Move(int x, int y) {
    return [x, y] { testkit::PushMouseMotion(x, y); };
}
inline Event Down(int button) {
    return [button] { testkit::PushMouseButton(button, true); };
}
inline Event Up(int button) {
    return [button] { testkit::PushMouseButton(button, false); };
}
// A key as SDL delivers it, with the modifier state of the moment.
inline Event Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
    return [key, down, mod] {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = mod;
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
    };
}

// A packed colour as the read-back gives it.
constexpr uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r);
}
constexpr uint32_t kBlack = Rgb(0, 0, 0);

// Widgets on a headless software renderer at scale 1 (window pixels are logical
// pixels), fed by real SDL events through the input hub, with the game folder's
// UI font as the style's font.
class WidgetTest : public testkit::HeadlessGraphics {
protected:
    void SetUp() override {
        testkit::HeadlessGraphics::SetUp();
        testkit::SdlSession::FlushEvents();
        input->init();
        UIStyle::BaseStyle.font = FontPath();
    }
    void TearDown() override {
        input->Close();
        UIAssetManager::GetInstance()->erase();
        ResourceManager::GetInstance()->ClearAll();
        UIStyle::BaseStyle = UIStyle();
        testkit::HeadlessGraphics::TearDown();
    }

    static std::string FontPath() { return testkit::GameFolder() + "/data/ui-font.ttf"; }
    // The built "engine/ui.krat" under its alias, as the game mounts it.
    static bool MountUi() {
        return ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/engine/ui.krat", "ui");
    }
    // The size a string takes in the widgets' font and size.
    static GenericPoint<float> TextSize(const std::string& s) {
        const UIStyle style;
        const Text text(FontPath(), style.fontSize, TextStyle::Solid, s, SDL_Color{0, 0, 0, 255}, 0, 0);
        return GenericPoint<float>(text.GetWidth(), text.GetHeight());
    }

    // One frame: the events, the hub, then the tree's update.
    void Step(UIBase& root, const std::vector<Event>& events = {}, float dt = 1) {
        for (const Event& push : events) push();
        input->Update(dt);
        root.Update(dt);
    }
    // A key pressed in one frame and let go in the next.
    void Tap(UIBase& root, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        Step(root, {Key(key, true, mod)});
        Step(root, {Key(key, false, mod)});
    }
    // A left click at the point: pressed in one frame, let go in the next. (Let go in
    // the same frame, the button shows as released, never as pressed.)
    void Click(UIBase& root, int x, int y) {
        Step(root, {Move(x, y), Down(SDL_BUTTON_LEFT)});
        Step(root, {Up(SDL_BUTTON_LEFT)});
    }
    // The tree drawn alone on a black screen.
    void Draw(UIBase& root) {
        Clear(kBlack);
        root.Render(GenericPoint<float>(0, 0));
    }

    InputManager* input = InputManager::GetInstance();
};

}  // namespace widgets
