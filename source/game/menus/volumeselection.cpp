/*
 * Turns key presses into two volume levels that are applied to Sound at once, and into the three
 * text lines that Render draws. The members keep the fraction of a level while Sound gets the
 * integer part, and the destructor stores what Sound holds. `refresh` makes the first update apply
 * both levels without the test sound.
 */
#include "game/menus/volumeselection.h"

#include <cmath>

#include "core/orvik.h"
#include "game/level/gamelevel.h"
#include "game/menus/menukit.h"
#include "game/save/gamesettings.h"
#include "graphics/customfont.h"
#include "input/inputmanager.h"
#include "sound/sound.h"

namespace {

orvik::outstream out;

constexpr int kEscape = 27;
constexpr int kCloseLine = 2;

// Steps of 12.8 drift in single precision: 64 less three steps is a hair above 25.6, whose
// bar shows three marks while 25 is heard and stored, and the menu opened again shows two.
// A level that close to a mark of the bar is put on it, so what is shown is what is kept.
float OntoMark(float level) {
    float mark = 0.0f;
    for (int i = 0; i <= 10; ++i) {
        if (std::fabs(level - mark) < 0.01f) return mark;
        // The marks are summed by the same additions as in Bar, so a level put on a mark equals
        // Bar's own value there and gets no extra stroke.
        mark += VolumeSelection::kStep;
    }
    return level;
}

}  // namespace

VolumeSelection::VolumeSelection() {
    ColorReplacer replacer = menukit::PaletteReplacer(false);
    font = menukit::MakeFont(*this, replacer);
    musicLevel = Sound::GetMasterVolume(1);
    soundLevel = Sound::GetMasterVolume(0);
}

VolumeSelection::~VolumeSelection() {
    out << "Saved\n";
    g_setting.SetField("master0", static_cast<int>(Sound::GetMasterVolume(0) * 100));
    g_setting.SetField("master1", static_cast<int>(Sound::GetMasterVolume(1) * 100));
    g_setting.Save();
}

// Level 20 passes 12.8 but not 25.6, so it shows two strokes and eight quotes; one just above 0
// already shows a stroke.
std::string VolumeSelection::Bar(float level) {
    std::string bar;
    int count = 10;
    float mark = 0.0f;
    if (level > 0) {
        do {
            bar += "|";
            mark += kStep;
            --count;
        } while (level > mark);
    }
    // Eleven strokes leave count at -1, which as a size_t would be a huge length.
    if (count > 0) bar.append(static_cast<size_t>(count), '\'');
    return bar;
}

void VolumeSelection::ClampAndApply(float& level, int classType) {
    int volume = 0;
    // The bound is written back to the caller's level, so the next step down starts from 128 and
    // not from above it.
    if (level >= 128) {
        level = 128;
        volume = 128;
    } else if (level > 0) {
        volume = static_cast<int>(level);
    } else {
        level = 0;
    }
    Sound::SetMasterVolume(static_cast<unsigned char>(volume), classType);
}

void VolumeSelection::ChangeLevels(bool& musicChanged, bool& soundChanged) {
    OVInput& input = GameLevel::g_input;
    float* levels[2] = {&musicLevel, &soundLevel};
    bool* changed[2] = {&musicChanged, &soundChanged};
    for (const OVKeyBinds action : {ActionLeft, ActionRight}) {
        if (!input.KeyPress(action)) continue;
        // Taken before the arrays are indexed, which hold two entries and have none for the close
        // line.
        if (selection == kCloseLine) {
            finished = true;
            continue;
        }
        *levels[selection] = OntoMark(*levels[selection] + (action == ActionLeft ? -kStep : kStep));
        *changed[selection] = true;
    }
    if (input.KeyPress(ActionJump) || input.KeyPress(ActionStart)) {
        menukit::PlaySound("tolvanu:menu/menu click.wav");
        // On either level line, music included, a confirm asks for the effects test sound.
        if (selection == kCloseLine)
            finished = true;
        else
            soundChanged = true;
    }
}

void VolumeSelection::Update(float) {
    bool musicChanged = false;
    bool soundChanged = false;
    if (InputManager::GetInstance()->KeyPress(kEscape)) finished = true;
    OVInput& input = GameLevel::g_input;
    if (input.KeyPress(ActionDown)) ++selection;
    if (input.KeyPress(ActionUp)) --selection;
    // Wrapped before ChangeLevels, which uses the selection as an index.
    if (selection > 2) selection = 0;
    if (selection < 0) selection = 2;
    ChangeLevels(musicChanged, soundChanged);
    // Clamped before its bar is built, so the music bar stops at ten strokes.
    if (musicChanged || refresh) ClampAndApply(musicLevel, 1);
    lines[0] = (selection == 0 ? "> music [" : "<  music [") + Bar(musicLevel) + "]";
    // The bar is taken before the clamp, so a level just raised past 128 shows eleven once.
    lines[1] = (selection == 1 ? "> sound [" : "<  sound [") + Bar(soundLevel) + "]";
    if (soundChanged || refresh) {
        // Applied first, so the test sound is heard at the new level.
        ClampAndApply(soundLevel, 0);
        if (!refresh) menukit::PlaySound("tolvanu:yay1.wav");
    }
    lines[2] = selection == kCloseLine ? "> [close]" : "<  [close]";
    refresh = false;
}

void VolumeSelection::Render() {
    menukit::ClearScreen();
    font->Render("sound", 64, 16, 255);
    for (int i = 0; i < 10; ++i)
        if (!lines[i].empty()) font->Render(lines[i], 32, 32 * (i + 1), 255);
}
