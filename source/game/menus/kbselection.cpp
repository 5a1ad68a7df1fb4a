/*
 * Shows the controls and lets the player bind them anew. Update sends each frame either to the
 * menu or, during a run, to RunStep, which takes one new key or button at a time and passes it to
 * Accept. A run starts by clearing the live bindings, and EndRun puts back those of devices the
 * player did not use. The static method decides which device's bindings the rows and the hint
 * show, and it follows the last input accepted.
 */
#include "game/menus/kbselection.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

#include "game/gamebehavior.h"
#include "game/level/gamelevel.h"
#include "game/menus/menukit.h"
#include "game/player/genericplayer.h"
#include "game/save/gamesettings.h"
#include "graphics/customfont.h"
#include "input/inputmanager.h"

int KBSelection::method = KeyboardKey;

namespace {

constexpr float kBlinkTime = 9;
constexpr int kEscape = 27;
constexpr int kLastStep = 7;
constexpr const char* kRefusedSound = "tolvanu:yay4.wav";
constexpr const char* kAcceptedSound = "tolvanu:comboright.wav";
constexpr const char* kCompletedSound = "tolvanu:yay3.wav";

// The device text of a row's binding is kept beside its code: "inputi1" -> "input1".
std::string DeviceKey(const std::string& codeKey) { return "input" + codeKey.substr(6); }

const char* DeviceName(InputMethodIdentifier kind) { return kind == KeyboardKey ? "keyboard" : "joystick0-button"; }

}  // namespace

KBSelection::KBSelection() {
    ColorReplacer replacer = menukit::PaletteReplacer(false);
    letters = menukit::MakeSprite(*this, "tolvanu:letras.png", replacer);
    picture = menukit::MakeSprite(*this, "tolvanu:menu/control fx1.png", replacer);
    selector = menukit::MakeSprite(*this, "tolvanu:select.png", replacer);
    font = std::make_unique<CustomFont>("tolvanu:letras.kratt");
    font->SetSprite(letters);
    // The map key is the row on screen, which is also the order of the run. The settings numbers
    // differ from it at the end: jump is row 4 with inputi6, attack row 5 with inputi5.
    actions = {{0, {"up", "inputi1", ActionUp}},       {1, {"down", "inputi2", ActionDown}},
               {2, {"left", "inputi3", ActionLeft}},   {3, {"right", "inputi4", ActionRight}},
               {4, {"jump", "inputi6", ActionJump}},   {5, {"attack", "inputi5", ActionAttack}}};
    if (Joystick* joystick = InputManager::GetInstance()->GetJoystick(0)) joystickId = joystick->instanceId;
}

KBSelection::~KBSelection() = default;

// Reads the code as a key or a button according to method, so method must match the device the
// code came from.
std::string KBSelection::KeyName(int code) {
    char text[128];
    if (method == KeyboardKey)
        std::snprintf(text, sizeof text, "%s key", SDL_GetKeyName(code));
    else
        std::snprintf(text, sizeof text, "joy key %d", code);
    std::string name = text;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of a non-ASCII key name can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

Joystick* KBSelection::CurrentJoystick() const {
    if (joystickId < 0) return nullptr;
    const auto& pads = InputManager::GetInstance()->joysticks;
    const auto found = pads.find(joystickId);
    if (found == pads.end() || !found->second || !found->second->IsOpen()) return nullptr;
    return found->second.get();
}

void KBSelection::Update(float dt) {
    blinkTimer -= dt;
    if (blinkTimer <= 0) {
        blinkTimer = kBlinkTime;
        blink = !blink;
    }
    // Only one branch runs per call, so the jump press that starts a run is not also read by
    // RunStep in the same call.
    if (rebinding)
        RunStep();
    else
        MenuInput();
}

// Selection 0 starts a run, 1 resets and 2 leaves, wrapping at both ends. The attack action or
// Escape leaves from any line.
void KBSelection::MenuInput() {
    OVInput& input = GameLevel::g_input;
    if (input.KeyPress(ActionUp)) --selection;
    if (input.KeyPress(ActionDown)) ++selection;
    if (selection < 0) selection = 2;
    if (selection > 2) selection = 0;
    if (input.KeyPress(ActionAttack) || InputManager::GetInstance()->KeyPress(kEscape)) finished = true;
    if (!input.KeyPress(ActionJump)) return;
    if (selection == 0)
        StartRun();
    else if (selection == 2)
        finished = true;
    else
        ResetToDefault();
}

void KBSelection::StartRun() {
    rebinding = true;
    selection = 0;
    // The names must be taken before the clear below, since afterwards the old bindings can no
    // longer be looked up. RenderRow shows them for the rows still waiting.
    for (int row = 0; row < kRows; ++row)
        labels[row] = KeyName(GameLevel::g_input.GetKeyBind(static_cast<OVKeyBinds>(actions[row].bind),
                                                            static_cast<InputMethodIdentifier>(method)));
    GameLevel::g_input.clear();
    runKinds.fill(NoInput);
    step = 0;
}

// Takes at most one input per call, the keyboard before the joystick. As StartRun cleared the
// table, a key counts as bound only if this run has already used it, and the step then waits for
// another.
void KBSelection::RunStep() {
    InputManager* hub = InputManager::GetInstance();
    const int key = hub->IsAnyKeyPressed(false);
    if (key != 0 && hub->KeyPress(key)) {
        if (GameLevel::g_input.IsBound(key, KeyboardKey))
            menukit::PlaySound(kRefusedSound);
        else if (Accept(KeyboardKey, key))
            EndRun(KeyboardKey);
        return;
    }
    Joystick* joystick = CurrentJoystick();
    if (joystick == nullptr || joystick->pressedButton == -1) return;
    const int button = joystick->pressedButton;
    if (GameLevel::g_input.IsBound(button, JoystickButton))
        menukit::PlaySound(kRefusedSound);
    else if (Accept(JoystickButton, button))
        EndRun(JoystickButton);
}

// Two counters move together here: selection is the row, used for the settings and runKinds, and
// step is the action number, used for the live binding.
bool KBSelection::Accept(InputMethodIdentifier kind, int code) {
    method = kind;
    GameLevel::g_input.RegisterInput(static_cast<OVKeyBinds>(step), InputMethod(DeviceName(kind), code));
    // Kept under the row's keys, which reset and start-up read.
    const Kinfo& row = actions[selection];
    g_setting.SetField(row.key, code);
    g_setting.SetFieldS(DeviceKey(row.key), DeviceName(kind));
    runKinds[static_cast<size_t>(selection)] = kind;
    ++selection;
    ++step;
    // ActionSpare5 has no row, so the run jumps over it to the attack action.
    if (step == ActionSpare5) step = ActionAttack;
    if (step == kLastStep) return true;
    menukit::PlaySound(kAcceptedSound);
    return false;
}

// By now Accept has moved selection on past the menu's three lines, so it goes back to 0 on either
// path.
void KBSelection::EndRun(InputMethodIdentifier kind) {
    rebinding = false;
    RestoreUnboundDevices();
    if (kind == KeyboardKey) {
        if (GameLevel::PlayerInstance != nullptr) GameLevel::PlayerInstance->BindKeys();
        selection = 0;
        g_setting.Save();
    } else {
        selection = 0;
    }
    menukit::PlaySound(kCompletedSound);
}

void KBSelection::RestoreUnboundDevices() {
    OVInput& startup = GameBehavior::StartupBindings;
    for (int row = 0; row < kRows; ++row) {
        const OVKeyBinds action = static_cast<OVKeyBinds>(actions[row].bind);
        // Bindings of the device used for the row are left out, or the old key would work beside
        // the new one. If up was bound on the keyboard, its start-up joystick button returns and
        // its start-up key does not.
        for (const InputMethod& m : startup.binds[action])
            if (m.identifier != runKinds[static_cast<size_t>(row)]) GameLevel::g_input.RegisterInput(action, m);
    }
    // Start has no row in the run, but the clear removed it too, so all its bindings come back.
    for (const InputMethod& m : startup.binds[ActionStart]) GameLevel::g_input.RegisterInput(ActionStart, m);
}

// Covers seven settings, one more than the rows shown. Each device text becomes the keyboard,
// which replaces a joystick binding stored by Accept. The second loop reads the stored values
// back, so the live table matches the settings.
void KBSelection::ResetToDefault() {
    GameLevel::g_input.clear();
    method = KeyboardKey;
    for (int i = 0; i < 7; ++i) {
        const std::string number = std::to_string(i + 1);
        g_setting.SetFieldS("input" + number, "keyboard");
        g_setting.SetField("inputi" + number, GameBehavior::DefaultKeys[i]);
    }
    g_setting.Save();
    for (int i = 0; i < 7; ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string device = g_setting.GetFieldS("input" + number, "keyboard");
        const int code = g_setting.GetField("inputi" + number, GameBehavior::DefaultKeys[i]);
        GameLevel::g_input.RegisterInput(SettingsBindingOrder[i], InputMethod(device, code));
    }
    if (GameLevel::PlayerInstance != nullptr) GameLevel::PlayerInstance->BindKeys();
}

void KBSelection::Render() {
    menukit::ClearScreen();
    const GenericPoint<int> screen = menukit::ScreenSize();
    const int h = screen.y;
    font->Render("controls", menukit::CentredX(*font, "controls"), 8, 255);
    picture.Render(22, 25, 0);
    for (int row = 0; row < kRows; ++row) RenderRow(row);
    if (!rebinding) {
        static const GenericPoint<int> places[3] = {{39, -37}, {24, -29}, {56, -17}};
        // During a run selection counts rows instead of menu lines; the range check keeps the
        // lookup inside the three places, which are offsets from the bottom of the screen.
        const GenericPoint<int>& place = places[selection >= 0 && selection < 3 ? selection : 0];
        selector.Render(place.x, h + place.y, 0);
    }
    font->Render("dash by holding down + jump", menukit::CentredX(*font, "dash by holding down + jump"), 92, 255);
    // Here only the jump action confirms (Return does not), whatever key serves it now.
    if (!rebinding) {
        const std::string hint = ConfirmHint();
        font->Render(hint, menukit::CentredX(*font, hint), 102, 255);
    }
    font->Render("rebind keys", menukit::CentredX(*font, "rebind keys"), h - 32, 255);
    font->Render("reset to default", menukit::CentredX(*font, "reset to default"), h - 24, 255);
    font->Render("back", menukit::CentredX(*font, "back"), h - 12, 255);
}

std::string KBSelection::ConfirmHint() const {
    const int code = GameLevel::g_input.GetKeyBind(ActionJump, static_cast<InputMethodIdentifier>(method));
    std::string name = KeyName(code);
    // "z", not "z key": the line stays short enough to keep clear of the selector.
    const std::string suffix = " key";
    // "z key" becomes "z", while "joy key 3" does not end in the suffix and stays whole. A name
    // that is nothing but the suffix is kept, so the hint never loses its name entirely.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name + " confirms";
}

void KBSelection::RenderRow(int row) {
    // The last two rows sit 3 pixels lower to set them apart from the directions: row 3 is at 58,
    // row 4 at 69.
    const int y = row < 4 ? 34 + 8 * row : 37 + 8 * row;
    const Kinfo& info = actions[row];
    if (rebinding && row == selection) {
        font->Render(">  " + info.name, 30, y, 255);
        if (blink) font->Render("_", 80, y, 255);
        return;
    }
    font->Render("* " + info.name, 30, y, 255);
    // Rows after the current one have no binding yet and show the name saved at the start. Rows
    // before it fall through and show what was just bound.
    if (rebinding && row > selection) {
        font->Render(labels[row], 80, y, 255);
        return;
    }
    const int code = GameLevel::g_input.GetKeyBind(static_cast<OVKeyBinds>(info.bind),
                                                   static_cast<InputMethodIdentifier>(method));
    font->Render(KeyName(code), 80, y, 255);
}
