// One frame of a running level: background, map layers, the objects the loop chose,
// and the HUD over them, in logical screen pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/camera.h"
#include "game/bosses/boss.h"
#include "game/gamebehavior.h"
#include "game/level/gamelevel.h"
#include "game/level/gamemap.h"
#include "game/menus/menukit.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "graphics/customfont.h"
#include "graphics/renderhelp.h"
#include "script/luaobject.h"

namespace {

constexpr int kMostDots = 20;
constexpr int kComboPrompt = 5;
constexpr int kComboHits = 5;
constexpr int kArrowCell = 32;
constexpr int kDigitWidth = 4;
constexpr int kDigitHeight = 5;
constexpr int kStripY = 116;
constexpr int kStripPeriod = 160;

// Every HUD box is filled in the palette's clear colour.
void Box(int x, int y, int w, int h) {
    RenderHelp::DrawSquareColorA(x, y, w, h, GameLevel::lateralR, GameLevel::lateralG, GameLevel::lateralB, 255,
                                 false);
}

void Dots(Sprite& dot, int count, int x, int y) {
    for (int i = 0; i < count && i < kMostDots; ++i) dot.Render(x + 2 * i, y, 0);
}

// The sheet's cell for the lives: more lives than it has cells show its last one.
int LivesCell(const Sprite& sheet) {
    const int cells = std::max(sheet.GetWidth() / kDigitWidth, 1);
    return std::clamp(GenericPlayer::Lives, 0, cells - 1);
}

}  // namespace

std::string GameLevel::RunTimerText(unsigned int milliseconds) {
    const int seconds = static_cast<int>(static_cast<float>(milliseconds) / 1000.0f);
    char text[48];
    std::snprintf(text, sizeof text, "%.2d' %.2d'' %.3d'''", seconds / 60, seconds % 60,
                  static_cast<int>(milliseconds % 1000));
    return text;
}

void GameLevel::Render() {
    menukit::ClearScreen();
    RenderBackground();
    if (map != nullptr) {
        map->Render(tileSet, 0, 0, 0);
        map->Render(tileSet, 0, 0, 1);
    }
    {
        // The script objects' walks to their instances start from the pass's kept names.
        const ObjectEventPass pass;
        for (auto& entry : depthMap)
            for (GameObject* object : entry.second) object->Render();
    }
    if (map != nullptr) map->Render(tileSet, 0, 0, 2);
    RenderBossBar();
    RenderPlayerHud();
    RenderEffectStrip();
    if (font != nullptr) {
        if (paused) RenderPauseMenu();
        if (GameBehavior::ShowTimer) RenderRunTimer();
        if (introTimer > 0 && readyVisible) RenderIntroText();
    }
    // Whatever lies outside the logical screen is covered.
    Box(160, 0, 500, 500);
    Box(-500, 0, 500, 500);
    Box(-200, 144, 1040, 100);
}

void GameLevel::RenderBackground() {
    if (parallax == 0) {
        background.Render(0, 0, 0);
        return;
    }
    // An empty background has no width to repeat over.
    const float width = static_cast<float>(background.GetWidth());
    if (width <= 0) return;
    const float shift = Camera::RealPos.x * parallax / 100;
    // Left of the map's origin the remainder turns negative; it counts from the copy
    // before instead, so no strip of the screen stays uncovered. The camera's view is
    // held to the pixel range, but a shift past a float's range would make it NaN.
    float r = std::isfinite(shift) ? std::fmod(shift, width) : 0.0f;
    if (r < 0) r += width;
    background.Render(orvik::ToPixels(-r), 0, 0);
    // The copy overlaps the first by a pixel, so no seam shows between them.
    if (r != 0) background.Render(orvik::ToPixels(width - r - 1), 0, 0);
}

void GameLevel::RenderBossBar() {
    Boss* boss = Boss::instance;
    if (boss == nullptr || boss->status == Boss::StatusWaiting) return;
    bossBar.Render(93, 6, 0);
    Dots(hpDot, boss->hp, 95, 9);
}

void GameLevel::RenderPlayerHud() {
    GenericPlayer* body = PlayerInstance;
    if (body == nullptr) return;
    if (SaveState::Dificulty != 0) {
        playerHp.Render(6, 6, 0);
        digits.SetClip(kDigitWidth * LivesCell(digits), 0, kDigitWidth, kDigitHeight);
        digits.Render(13, 9, 0);
    } else {
        playerHpEasy.Render(6, 6, 0);
    }
    Dots(hpDot, body->hp, 20, 9);
    const ComboStatus& combo = GenericPlayer::CStatus;
    if (GenericPlayer::Combo == kComboPrompt && combo.hits < kComboHits && combo.target != nullptr &&
        !combo.target->IsDead()) {
        arrows.SetClip(kArrowCell * combo.timeouts, kArrowCell * combo.arrow, kArrowCell, kArrowCell);
        arrows.Render(64, 8, 0);
    }
}

void GameLevel::RenderEffectStrip() {
    if (!fancyEffect.IsLoaded()) return;
    const int b = static_cast<int>(scrollClock) % kStripPeriod;
    if (b > 0) {
        fancyEffect.Render(b, kStripY, 0);
        fancyEffect.Render(b - kStripPeriod, kStripY, 0);
    } else {
        fancyEffect.Render(0, kStripY, 0);
    }
}

void GameLevel::RenderPauseMenu() {
    Box(48, 32, 64, 80);
    const int x = static_cast<int>(80 - (font->GetSizes(". resume").x + 10) / 2);
    const char* entries[] = {" resume", " controls", " sound", " quit"};
    for (int i = 0; i < 4; ++i) {
        const std::string text = std::string(i == pauseSelection ? ">" : ".") + entries[i];
        font->Render(text, x, 59 + 10 * i, 255);
    }
    if (pauseLabelVisible) font->Render("[paused]", static_cast<int>(80 - font->GetSizes("paused").x / 2 - 3), 41, 255);
}

void GameLevel::RenderRunTimer() {
    const GenericPoint<int> screen = menukit::ScreenSize();
    const std::string text = RunTimerText(GenericPlayer::SavedStorage[1]);
    const GenericPoint<float> size = font->GetSizes(text);
    Box(static_cast<int>(screen.x - size.x - 1), static_cast<int>(screen.y - size.y - 1), static_cast<int>(size.x + 1),
        static_cast<int>(size.y + 1));
    font->Render(text, static_cast<int>(screen.x - size.x), static_cast<int>(screen.y - size.y), 255);
}

void GameLevel::RenderIntroText() {
    const GenericPoint<int> screen = menukit::ScreenSize();
    const GenericPoint<float> size = font->GetSizes("ready");
    const int halfW = screen.x / 2;
    const int halfH = screen.y / 2;
    Box(static_cast<int>(halfW - size.x / 2 - 2), halfH - 2, static_cast<int>(size.x + 4),
        static_cast<int>(size.y + 4));
    font->Render("ready", static_cast<int>(halfW - size.x / 2), halfH, 255);
}
