/*
 * Starts the game in a temporary folder and plays it one frame at a time. Boot saves the collected
 * archive entries before the rig starts, so entries must be added before then. Frame and Button
 * first let go of what the previous call held, then press the new input, move the rig's clock on
 * by 100 and run one frame.
 */
#include "game/menus/menufixture.h"

#include "core/app/genericstate.h"
#include "core/screenmanager.h"
#include "game/gamebehavior.h"
#include "support/sdlsession.h"

namespace menutest {

MenuRun::MenuRun(int flags) : rig(flags) {
    // The hidden window never has the focus; SDL would drop the pad's events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    folder.Enter();
    rig.game.SetBehavior(GameBehavior::GetInstance());
}

MenuRun::~MenuRun() {
    // The game is closed while its pad still exists; only then is the device removed.
    rig.Close();
    if (padId >= 0) testkit::DetachVirtualJoystick(padId);
}

void MenuRun::WithFont() {
    game.Add("letras.kratt", testkit::ReadWholeFile(testkit::SourceContent("data/letras.kratt")));
    game.Add("letras.png", testkit::ReadWholeFile(testkit::BuiltContent("data/letras.png")));
}

void MenuRun::AttachPad() { wantPad = true; }

void MenuRun::Boot() {
    game.Save(folder.File("data.krat"));
    palettes.Save(folder.File("pallet.krat"));
    rig.Start();
}

void MenuRun::Start() {
    Boot();
    Frame();
    if (!wantPad) return;
    // Plugged in while the title runs: the hub opens it in the next update.
    padId = testkit::AttachVirtualJoystick("menu pad", 0, 16, 0);
    Frame();
    // SDL finds a joystick by its id only once it is open, hence the frame before this lookup.
    pad = SDL_JoystickFromInstanceID(padId);
}

void MenuRun::Frame(const std::vector<SDL_Keycode>& keys) {
    // Releasing first makes the same key in two successive calls count as two presses.
    for (SDL_Keycode key : held) testkit::PushKey(key, false);
    held.assign(keys.begin(), keys.end());
    for (SDL_Keycode key : held) testkit::PushKey(key, true);
    if (heldButton >= 0 && pad != nullptr) SDL_JoystickSetVirtualButton(pad, heldButton, 0);
    heldButton = -1;
    rig.now += 100;
    rig.Frame();
}

void MenuRun::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void MenuRun::Button(int button) {
    for (SDL_Keycode key : held) testkit::PushKey(key, false);
    held.clear();
    if (heldButton >= 0 && pad != nullptr) SDL_JoystickSetVirtualButton(pad, heldButton, 0);
    if (pad != nullptr) SDL_JoystickSetVirtualButton(pad, button, 1);
    heldButton = button;
    rig.now += 100;
    rig.Frame();
}

uint32_t MenuRun::RenderedPixel(int x, int y) {
    Game::GetCurrentState()->Render();
    const ScreenManager* screen = ScreenManager::GetInstance();
    const GenericPoint<float> scale = screen->DrawScale();
    // The first screen pixel of the logical one: a one-pixel outline covers only that.
    SDL_Rect at{screen->renderOffset.x + static_cast<int>(scale.x * static_cast<float>(x)),
                screen->renderOffset.y + static_cast<int>(scale.y * static_cast<float>(y)), 1, 1};
    // Stays 0 if the read fails.
    uint32_t pixel = 0;
    SDL_RenderReadPixels(rig.game.renderer, &at, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return pixel;
}

bool MenuRun::RunToStop(int limit) {
    for (int i = 0; i < limit; ++i) {
        if (!rig.Frame()) return true;
        rig.now += 100;
    }
    // Catches a stop that the last allowed frame asked for.
    return rig.game.CanStop();
}

}  // namespace menutest
