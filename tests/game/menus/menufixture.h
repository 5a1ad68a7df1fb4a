#pragma once

// The game started as the program starts it (the game's behaviour, its archives in a
// fresh working folder), driven frame by frame with pushed keys and joystick buttons.
#include <SDL.h>

#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "game/level/gamelevel.h"
#include "support/archivewriter.h"
#include "support/files.h"
#include "support/gamerig.h"
#include "support/headlessgraphics.h"

namespace menutest {

inline constexpr int kServices = StartFlag::Sdl | StartFlag::Screen | StartFlag::Input | StartFlag::Audio;

// A 2 x 2 picture in one base shade, for the menus' images.
inline std::string Swatch(uint32_t shade) { return testkit::EncodePng(2, 2, {shade, shade, shade, shade}); }

class MenuRun {
public:
    explicit MenuRun(int flags = kServices);
    ~MenuRun();
    MenuRun(const MenuRun&) = delete;
    MenuRun& operator=(const MenuRun&) = delete;

    // Entries of the game archive and the palette archive, written by Start.
    void Game(const std::string& name, const std::string& bytes) { game.Add(name, bytes); }
    void Palette(const std::string& name, const std::string& text) { palettes.Add(name, text); }
    // The letter font of the built content, so text draws.
    void WithFont();

    // Start-up only: the title is on the stack, no frame has run.
    void Boot();
    // Start-up and the title's first frame (its Begin).
    void Start();
    // One frame of 1.0 units with these keys going down; keys of the frame before are let go first.
    void Frame(const std::vector<SDL_Keycode>& keys = {});
    void Frames(int count);
    // A frame in which the virtual joystick's button goes down (and is let go after).
    void Button(int button);
    // A virtual pad plugged in by Start after the title's Begin (one more frame), in slot 0.
    void AttachPad();

    template <class T>
    T* Top() const {
        return dynamic_cast<T*>(Game::GetCurrentState());
    }
    // The colour drawn at a logical point once the top state renders again.
    uint32_t RenderedPixel(int x, int y);
    bool Stopped() { return rig.game.CanStop(); }
    // Runs frames until the loop stops; false when it has not stopped after `limit`.
    bool RunToStop(int limit);
    void Close() { rig.Close(); }

    testkit::TempFolder folder;
    testkit::GameRig rig;
    SDL_Joystick* pad = nullptr;
    SDL_JoystickID padId = -1;

private:
    testkit::ArchiveWriter game;
    testkit::ArchiveWriter palettes;
    std::vector<SDL_Keycode> held;
    int heldButton = -1;
    bool wantPad = false;
};

}  // namespace menutest
