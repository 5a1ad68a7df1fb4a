// The enemy base: construction, damage, the type test and drawing.
#include "game/enemies/monster.h"

#include <cmath>

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/counterhit.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "game/save/score.h"
#include "graphics/renderhelp.h"

namespace {

// The combo marker, smoothed and shown once.
Sprite WarningMarker() { return StateSheet("tolvanu:warning.png", 1, 1.0f, 0, true); }

// The player's marker shows within this distance between the two boxes' centres.
constexpr double kMarkerReach = 54;

}  // namespace

Monster::Monster() {
    OBJ_REGISTER(Monster);
    hp = 0;
}

Monster::Monster(float x, float y, int id, MobType type) {
    OBJ_REGISTER(Monster);
    hp = 3;
    mobType = type;
    mobId = id;
    box = {x, y - 16, 12, 24};
    solid = false;
    warning = WarningMarker();
    turnTimer = turnTime;
}

// 1337 asks whether the player's finisher may start on it.
bool Monster::Is(int type) {
    if (type == Types::Get<Monster>() || type == typeId) return true;
    return type == 1337 && comboable;
}

void Monster::NotifyDamage(GameObject* source, int amount) {
    // A corpse takes nothing: a late blast must not score or die twice.
    if (IsDead()) return;
    OnDamaged(source, amount);
    // Neither the counter-hit nor a heavy enemy's 0 flashes.
    if (amount != 0 && hitFlash && amount != kCounterHit) hitTimer = hitTime;
    if (IsDead()) {
        g_score.Add(points);
        OnDie(source);
    }
}

void Monster::EndByLevel() {
    if (IsDead()) return;
    hp = 0;
    OnEnded();
}

void Monster::Attack() {
    attacking = true;
    attackDone = false;
    frame = 0;
    row = attackRow;
    switch (mobType) {
        case Normal:
            frameCount = 4;
            frameTimer = frameTime = 1.5f;
            break;
        case Heavy:
            frameCount = 4;
            frameTimer = frameTime = 2.5f;
            break;
        default:
            frameCount = 1;
            frameTimer = frameTime = 1.5f;
            break;
    }
}

void Monster::Render() {
    if (!OnRender()) return;
    const float camX = static_cast<float>(Camera::pos.x);
    const float camY = static_cast<float>(Camera::pos.y);
    const SDL_RendererFlip flip = facing != 0 && mirrorLeft ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    if (body.IsLoaded()) {
        body.SetFlip(flip);
        body.SetClip(frame * frameWidth, row * frameHeight, frameWidth, frameHeight);
    }
    if (!(hitFlash && hitTimer > 0)) {
        // x is truncated after the camera is taken off, y before.
        body.Render(orvik::ToPixels(box.x - camX - static_cast<float>(drawOffsetX)),
                    orvik::ToPixels(static_cast<double>(orvik::ToPixels(box.y)) - Camera::pos.y - drawOffsetY), 0);
    }
    if (((attacking && effectOnAttack) || effectAlways) && effect.IsLoaded()) {
        effect.SetFlip(flip);
        if (effectClip)
            effect.SetClip(frame * effectFrameWidth, effectRow * effectFrameHeight, effectFrameWidth,
                           effectFrameHeight);
        // Any facing but 0 reads the left-facing offset; the table has two entries.
        const float offsetX = effectOffsetX[facing != 0 ? 1 : 0];
        effect.Render(orvik::ToPixels(box.x - camX - offsetX - 2 - static_cast<float>(drawOffsetX)),
                      orvik::ToPixels(box.y - camY - static_cast<float>(drawOffsetY) - effectOffsetY), 0);
    }
    const GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && comboable) {
        const double dx =
            (static_cast<double>(player->box.x) + player->box.w / 2.0) - (static_cast<double>(box.x) + box.w / 2.0);
        const double dy =
            (static_cast<double>(player->box.y) + player->box.h / 2.0) - (static_cast<double>(box.y) + box.h / 2.0);
        if (std::sqrt(dx * dx + dy * dy) <= kMarkerReach)
            warning.Render(orvik::ToPixels(player->box.x - camX), orvik::ToPixels(player->box.y - camY - 16), 0);
    }
    if (showHitbox)
        RenderHelp::DrawSquareColorA(orvik::ToPixels(box.x - camX), orvik::ToPixels(box.y - camY),
                                     orvik::ToPixels(box.w), orvik::ToPixels(box.h), 0, 0, 255, 100, false);
}
