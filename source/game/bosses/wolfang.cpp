// The wolf's frame loop: the wait, the drop and the health fill, the combo hold, the
// attack decision, damage and drawing. Its attacks are in wolfangattacks.cpp.
#include "game/bosses/wolfang.h"

#include <cmath>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/bosses/chakramwolf.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/particles.h"

namespace {

// The wolf wakes for a player within this reach (top-left corners) and not further below.
constexpr float kWakeReach = 196;
constexpr float kWakeBelow = 111;
constexpr float kIdleTime = 5.0f;
constexpr float kArenaWidth = 96;
// The fall speed stops growing here.
constexpr float kTerminalFall = 15;

}  // namespace

Wolfang::Wolfang() {
    OBJ_REGISTER(Wolfang);
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
}

Wolfang::Wolfang(float x, float y) : attackChooser(4), wallChooser(2) {
    OBJ_REGISTER(Wolfang);
    box = {x, y, 16, 21};
    solid = false;
    hp = 1;
    status = StatusWaiting;
    facing = 0;
    LoadSheets("tolvanu:cold/wolfang.png");
    slashSprite = StateSheet("tolvanu:cold/fx wolfang 1.png");
    bladeSprite = StateSheet(Chakramwolf::kSheet);
    anim.frameWidth = anim.frameHeight = 32;
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.8f;
    anim.looping = true;
}

void Wolfang::Animate(int row, int frames, float frameTime, Loop loop, bool restart) {
    anim.row = row;
    anim.frameCount = frames;
    anim.frame = 0;
    if (frameTime >= 0) anim.frameTime = anim.clock = frameTime;
    if (loop != Loop::Keep) anim.looping = loop == Loop::Yes;
    if (restart) anim.Restart();
}

void Wolfang::Update(float dt) {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player == nullptr) return;
    anim.Step(dt);
    stepTimer -= dt;
    velocityX = velocityY = 0;
    if (!processCombo(dt)) return;
    if (fallSpeed < kTerminalFall) fallSpeed = static_cast<float>(fallSpeed + 3.0 * dt);
    // One step of the arrival a frame: the wake's frame does not fall yet.
    if (actionState == kWaiting) {
        WaitForPlayer();
    } else if (actionState == kDropping) {
        Drop(dt);
        return;
    } else if (actionState == kFilling) {
        FillHealthStep();
    }
    if (status == StatusFight) {
        if (fallSpeed < kTerminalFall) fallSpeed = static_cast<float>(fallSpeed + 3.0 * dt);
        Fight(dt);
    }
    if (impactEffect != nullptr && !impactEffect->IsDead())
        impactEffect->box.x = box.x - 43 + 8;
    else
        impactEffect = nullptr;
    box.x += velocityX * dt;
    box.y += velocityY * dt;
}

bool Wolfang::processCombo(float dt) {
    if (GenericPlayer::Combo == 0 || GenericPlayer::CStatus.target != this) return true;
    const float carry = GenericPlayer::CStatus.carrySpeed;
    if (carry != 0) CarryPose(anim, 14, dt);
    if (GenericPlayer::Combo == 7) {
        Camera::MyFollowPos = cameraRect;
        Camera::Follow(&Camera::MyFollowPos, true);
    }
    if (GenericPlayer::Combo > 5) {
        Camera::MyFollowPos = cameraRect;
        Camera::Follow(&Camera::MyFollowPos, true);
        ReleasePose(anim, 14);
        attackState = kReturnJump;
        actionState = kFightingAfterCombo;
        stepTimer = 5.0f;
    }
    return false;
}

// It hangs still while it waits: the fall speed grows but is not applied.
void Wolfang::WaitForPlayer() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    const double dx = static_cast<double>(player->box.x) - box.x;
    const double dy = static_cast<double>(player->box.y) - box.y;
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    if (player->box.y > box.y + kWakeBelow || distance > kWakeReach) return;
    player->inputLocked = true;
    Animate(2, 8, 0.4f, Loop::Yes);
    cameraRect = {box.x + 48, box.y + 64, 16, 16};
    actionState = kDropping;
    status = StatusIntro;
    stepTimer = kFillStep;
    Camera::MyFollowPos = cameraRect;
    Camera::speed = 4.0f;
    Camera::Follow(&Camera::MyFollowPos, true);
}

void Wolfang::Drop(float dt) {
    velocityY = fallSpeed;
    Collide(dt);
    box.y += velocityY * dt;
    if (velocityY != 0) return;
    actionState = kFilling;
    GameLevel::CanFollowBackOnCombo = false;
    if (GameLevel::PlayerInstance != nullptr) GameLevel::PlayerInstance->cameraControl = false;
    arenaEnds[0] = {box.x, box.y};
    arenaEnds[1] = {box.x + kArenaWidth, box.y};
    Animate(3, 2, 2.5f, Loop::No);
}

// The timer ran on through the drop: a long drop fills its first point on landing.
void Wolfang::FillHealthStep() {
    if (!FillStep(stepTimer)) return;
    actionState = kFighting;
    attackTimer = kIdleTime;
}

// In order, so that a state set by one step runs on in the later ones of this frame.
void Wolfang::Fight(float dt) {
    if (attackState == kIdle) {
        moveCount = 0;
        Animate(0, 1);
        drawOffsetY = 0;
        attackTimer -= dt;
        if (attackTimer <= 0) DecideAttack();
    }
    if (attackState == kSlashNext) {
        if (moveCount > 2) {
            Reset(kIdleTime);
        } else {
            Animate(4 + moveCount % 2, 1, -1, Loop::No);
            fallSpeed = -9;
            moveCount += 1;
            attackState = kSlashHop;
        }
    }
    // The wind-up waits for its own row's end: not for an end the idle row reported in
    // this frame, which would skip the wolf's tell.
    if (attackState == kJumpPrepare || attackState == kWallPrepare || attackState == kComboPrepare) {
        Animate(1, 2, 1.0f);
        attackState += 1;
        return;
    }
    if (attackState == kSlashHop || attackState == kSlashStrike) WuffSlashCycle(dt);
    if (attackState >= kJumpWindup && attackState < kWallPrepare) WuffJumpCycle(dt);
    if (attackState >= kWallWindup && attackState <= kWallDrop) WuffWallJumpCycle(dt);
    if (attackState >= kComboWindup && attackState <= kComboRest) WuffCombo(dt);
}

// Three chosen attacks, the combo attack, then every two; the wall jump holds two of
// the chooser's four values.
void Wolfang::DecideAttack() {
    if (attackCount == 3) {
        attackState = kComboPrepare;
        attackCount = 1;
        return;
    }
    static const int kAttacks[4] = {kSlashNext, kJumpPrepare, kWallPrepare, kWallPrepare};
    attackState = kAttacks[attackChooser.Generate()];
    attackCount += 1;
}

void Wolfang::EndAttack(float t) {
    attackState = kIdle;
    attackTimer = t;
    box.w = 16;
    chakram = nullptr;
    drawOffsetX = drawOffsetY = 0;
    invulnerable = false;
}

void Wolfang::Reset(float t) {
    EndAttack(t);
    facing = 1 - facing;
}

void Wolfang::Collide(float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    Collision::AdjustCollisionIndependent(velocityX, velocityY, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
}

void Wolfang::Strike() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(player->box, hitBox)) player->NotifyDamage(this, 4);
}

void Wolfang::NotifyDamage(GameObject*, int amount) {
    if (TakeHit(amount, invulnerable) == Hit::Fatal) SpawnRemains();
}

// Two halves of the big remains sheet's wolf row, bursting where the wolf stood.
void Wolfang::SpawnRemains() {
    // The second half's burst stands far off to the left, as it always has.
    SpawnPieces({{-7, {-0.5f, -2}, 1, 0}, {-7, {-3, -2}, 0, -190}}, -4, 8);
}

void Wolfang::Render() {
    const int cx = Camera::pos.x;
    const int cy = Camera::pos.y;
    RenderBody(anim, facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE, 10, drawOffsetX, drawOffsetY);
    if ((anim.row == 4 || anim.row == 5) && slashSprite.IsLoaded()) {
        slashSprite.SetClip(anim.frame * 48, 0, 48, 32);
        const bool left = facing != 0;
        slashSprite.SetFlip(left ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        slashSprite.Render(orvik::ToPixels(box.x - cx - (left ? 30 : 2)), orvik::ToPixels(box.y - cy - 12), 0);
    }
    RenderPrompt();
}

void levelcatalog::ProvideWolfang() {
    ProvideClass("Wolfang", [](const SpawnArgs& a) { return Wolfang(a.x, a.y); });
}
