/*
 * Runs the front end as a small state machine on `screen`: Update hands the frame to the current
 * page, and Render draws that page with the version on top. The settings are loaded in the
 * constructor because Begin takes the palette and the volumes from them. Menu entries push another
 * state, call a Lua function, turn to the credits or ask the loop to stop, and Resume brings the
 * menu back afterwards. One `selection` serves both the menu and the save-slot page.
 */
#include "game/menus/title.h"

#include "core/app/gamebase.h"
#include "core/orvik.h"
#include "game/level/gamelevel.h"
#include "game/menus/kbselection.h"
#include "game/menus/menukit.h"
#include "game/menus/volumeselection.h"
#include "game/save/gamesettings.h"
#include "game/save/savestate.h"
#include "game/version.h"
#include "graphics/customfont.h"
#include "input/inputmanager.h"
#include "script/luacaller.h"
#include "sound/sound.h"

Sound* Title::bgm = nullptr;

namespace {

orvik::outstream out;

constexpr int kEntries = 5;
constexpr float kLogoTime = 25.0f;  // frame-time units: 2.5 seconds
constexpr const char* kMoveSound = "tolvanu:menu select.wav";
constexpr const char* kClickSound = "tolvanu:menu/menu click.wav";

// A stored master volume is the 0..128 level times 100.
void ApplyStoredVolume(GameSettings& settings, const char* key, int classType) {
    // An absent key gives 6400, so level 64; a stored 3840 gives 38.4, which the cast below cuts
    // to 38.
    const double level = settings.GetField(key, 6400) / 100.0;
    Sound::SetMasterVolume(static_cast<unsigned char>(static_cast<int>(level) & 0xFF), classType);
}

}  // namespace

ColorReplacer Title::StoredPalette() {
    if (g_setting.IsStored("lastPallete")) GameLevel::LastPallete = g_setting.GetFieldS("lastPallete", "");
    return menukit::PaletteReplacer(false);
}

void Title::ApplyStoredVolumes(GameSettings& settings) {
    ApplyStoredVolume(settings, "master0", 0);
    ApplyStoredVolume(settings, "master1", 1);
}

Title::Title() {
    if (!g_setting.Load()) {
        g_setting.Set();
        out << "Error. Cannot load. configs\n";
    }
}

Title::~Title() = default;

void Title::Begin() {
    screen = Logo;
    logoTimer = kLogoTime;
    // Comes before the sprites and the font, which are recoloured through this replacer as they
    // are made.
    ColorReplacer replacer = StoredPalette();
    logoSprite = menukit::MakeSprite(*this, "tolvanu:qzlogo.png", replacer);
    titleSprite = menukit::MakeSprite(*this, "tolvanu:title.png", replacer);
    selectorSprite = menukit::MakeSprite(*this, "tolvanu:select.png", replacer);
    creditsSprite = menukit::MakeSprite(*this, "tolvanu:credits.png", replacer);
    selection = 0;
    // Set before the theme starts, so its first notes are heard at the stored level.
    ApplyStoredVolumes(g_setting);
    // A title begun again (only tests make a second one) replaces the theme it left.
    if (bgm != nullptr) {
        bgm->Stop();
        delete bgm;
    }
    bgm = new Sound("tolvanu:theme.ogg", 1);
    bgm->Play(true);
    font = menukit::MakeFont(*this, replacer);
}

void Title::End() { g_setting.Save(); }

void Title::Update(float dt) {
    switch (screen) {
        case Logo: LogoUpdate(dt); break;
        case Menu: TitleUpdate(dt); break;
        case SaveSlots: PlayUpdate(dt); break;
        case Credits:
            // The quit check waits for the next frame.
            if (InputManager::GetInstance()->IsAnyKeyPressed(false) != 0) {
                screen = Menu;
                return;
            }
            break;
        default: break;
    }
    Input();
}

void Title::LogoUpdate(float dt) {
    // At ten time units a second a frame of 1/60 s takes off about 0.17, so the logo lasts some
    // 150 frames unless a key ends it.
    logoTimer -= dt;
    if (logoTimer <= 0) screen = Menu;
    if (InputManager::GetInstance()->IsAnyKeyPressed(false) != 0) screen = Menu;
}

void Title::MoveSelection() {
    OVInput& actions = GameLevel::g_input;
    if (actions.KeyPress(ActionDown)) {
        // Wraps at both ends: down from 4 gives 0, up from 0 gives 4. Down and up in one frame
        // cancel out, though both sounds play.
        selection = selection + 1 >= kEntries ? 0 : selection + 1;
        menukit::PlaySound(kMoveSound);
    }
    if (actions.KeyPress(ActionUp)) {
        selection = selection - 1 < 0 ? kEntries - 1 : selection - 1;
        menukit::PlaySound(kMoveSound);
    }
}

void Title::TitleUpdate(float) {
    MoveSelection();
    OVInput& actions = GameLevel::g_input;
    if (!actions.KeyPress(ActionAttack) && !actions.KeyPress(ActionJump) && !actions.KeyPress(ActionStart)) return;
    menukit::PlaySound(kClickSound);
    // MoveSelection has already run, so a move and a confirm in the same frame choose the new
    // entry.
    Choose(selection);
}

void Title::Choose(int entry) {
    switch (entry) {
        case 0: LuaCaller::CallGlobalField(LuaManager::L, "callBeginSaveSelect"); break;
        case 1: Game::AddState(new KBSelection(), -1); break;
        case 2: Game::AddState(new VolumeSelection(), -1); break;
        case 3: screen = Credits; break;
        case 4:
            quitRequested = true;
            g_setting.Save();
            break;
        default: break;
    }
}

void Title::PlayUpdate(float) {
    MoveSelection();
    OVInput& actions = GameLevel::g_input;
    // Return does not confirm here.
    if (!actions.KeyPress(ActionAttack) && !actions.KeyPress(ActionJump)) return;
    menukit::PlaySound(kClickSound);
    ChooseSlot(selection);
}

void Title::ChooseSlot(int entry) {
    lua_State* L = LuaManager::L;
    if (entry <= 2) {
        // Entries 0 to 2 stand for slots 1 to 3.
        const int slot = entry + 1;
        if (SaveState::LoadFromFile(slot)) {
            LuaCaller::CallGlobalField(L, "callBeginGame", slot);
        } else {
            // Nothing could be loaded, so the state is reset first, and the script gets an extra
            // true that a loaded slot does not pass.
            SaveState::Reset();
            LuaCaller::CallGlobalField(L, "callBeginGame", slot, true);
        }
    } else if (entry == 3) {
        // Entry 3, "[no save]", plays in slot 4, whose save is reset ahead of the start.
        SaveState::ResetSave(4);
        SaveState::Reset();
        LuaCaller::CallGlobalField(L, "callBeginGame", 4, true, true);
    }
}

void Title::Input() {
    if (!InputManager::GetInstance()->IsQuitPressed()) return;
    quitRequested = true;
    g_setting.Save();
}

GenericPoint<int> Title::SelectorPlace(int entry) {
    static const GenericPoint<int> places[kEntries] = {{58, 81}, {47, 89}, {55, 97}, {52, 106}, {59, 114}};
    // An entry outside 0..4 gets the first place instead of reading past the table.
    return entry >= 0 && entry < kEntries ? places[entry] : places[0];
}

void Title::Render() {
    menukit::ClearScreen();
    switch (screen) {
        case Logo: logoSprite.Render(0, 0, 0); break;
        case Menu:
            titleSprite.Render(0, 0, 0);
            selectorSprite.Render(SelectorPlace(selection), 0);
            break;
        case SaveSlots: RenderSaveSlots(); break;
        case Credits: creditsSprite.Render(0, 0, 0); break;
        default: break;
    }
    RenderVersion();
}

void Title::RenderSaveSlots() {
    if (!font) return;
    const int halfWidth = menukit::ScreenSize().x / 2;
    font->Render("select an save state", menukit::CentredX(*font, "select an save state"), 16, 255);
    for (int i = 0; i < 3; ++i) font->Render(slotLabels[i], menukit::CentredX(*font, slotLabels[i]), 32 + 18 * i, 255);
    font->Render("[no save]", menukit::CentredX(*font, "[no save]"), 86, 255);
    font->Render("[reset an slot]", menukit::CentredX(*font, "[reset an slot]"), 104, 255);
    // 80 - 32 = 48 for the first four entries; the last line is longer, so its selector moves left
    // to 24.
    const int x = halfWidth - 32 - (selection == 4 ? 24 : 0);
    selectorSprite.Render(x, 28 + 18 * selection, 0);
}

void Title::RenderVersion() {
    if (!font) return;
    const GenericPoint<int> size = menukit::ScreenSize();
    const GenericPoint<float> text = font->GetSizes(kGameVersion);
    // Two pixels in from the right and bottom edges: a text 40 by 8 goes to 118, 134 on the 160 x
    // 144 screen.
    font->Render(kGameVersion, static_cast<int>(static_cast<float>(size.x) - text.x - 2),
                 static_cast<int>(static_cast<float>(size.y) - text.y - 2), 255);
}

void Title::Resume(GenericState* previous) {
    screen = Menu;
    // Called for its effect, not its result: a palette changed while the menu was covered reaches
    // the title's textures, which are made again.
    menukit::PaletteReplacer(true);
    // The IsPlaying test keeps a theme that is still running from starting over.
    if (previous == nullptr && bgm != nullptr && !bgm->IsPlaying()) bgm->Play(true);
}
