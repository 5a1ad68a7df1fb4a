#pragma once

#include <memory>
#include <string>

#include "core/app/genericstate.h"
#include "core/geometry.h"
#include "graphics/colorreplacer.h"
#include "graphics/sprite.h"

class CustomFont;
class GameSettings;
class Sound;

// The game's front end at the bottom of the stack: the logo page, the title menu
// (start, controls, sound, credits, quit), the credits page and a save-slot menu
// that no path enters. Menus and levels are pushed over it and return to it.
class Title : public State {
public:
    // Screens, as `screen` holds them.
    enum Screen : int { Logo = 0, Menu = 1, SaveSlots = 2, Credits = 3 };

    // Loads "conf.dat"; a missing one leaves the defaults.
    Title();
    ~Title() override;

    void Update(float dt) override;
    void Render() override;
    void Begin() override;
    // The title ends only with the program. The loop stops on a closed window before
    // any update sees it, so the settings are saved here as well as by Input.
    void End() override;
    void Pause(GenericState*) override {}
    // Back on the menu, recoloured with the palette loaded last.
    void Resume(GenericState* previous) override;

    void LogoUpdate(float dt);
    void TitleUpdate(float dt);
    void PlayUpdate(float dt);
    // The window was closed: ask the loop to stop and save the settings.
    void Input();

    // Both master volumes from the settings' "master0" and "master1" (the 0..128 level
    // times 100, 64 when absent); start-up applies them for any first state.
    static void ApplyStoredVolumes(GameSettings& settings);
    // The palette the settings name (else the one loaded last) made current: its clear
    // colour and a replacer through it, white transparent.
    static ColorReplacer StoredPalette();

    // Where the selector stands beside a title menu entry.
    static GenericPoint<int> SelectorPlace(int entry);

    Sprite logoSprite;
    Sprite titleSprite;
    Sprite selectorSprite;
    Sprite creditsSprite;
    float logoTimer = 0;
    int selection = 0;
    int screen = Logo;
    std::unique_ptr<CustomFont> font;
    std::string slotLabels[3];

    // The title theme; null until a title begins. Scripts reach it too.
    static Sound* bgm;

private:
    // Actions 1 and 0 move the selection over five entries, down first.
    void MoveSelection();
    void Choose(int entry);
    void ChooseSlot(int entry);
    void RenderSaveSlots();
    void RenderVersion();
};
