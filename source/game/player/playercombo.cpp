// The combo finisher: the launch, the set-up at the target, the arrow prompt with its
// strikes, the return and the lowering. Combo and CStatus are read by the monsters, the
// bosses and the HUD while it runs.
#include <algorithm>

#include "core/camera.h"
#include "core/gamerand.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"

namespace {

// The arrows of the record: 0 left, 1 right, 2 up, 3 down (the HUD's rows).
constexpr int kArrowLeft = 0;
constexpr int kArrowRight = 1;
constexpr int kArrowUp = 2;
constexpr int kArrowDown = 3;
constexpr int kMostHits = 5;
constexpr int kMostTimeouts = 5;
constexpr float kPromptPeriod = 1.5f;
constexpr float kArrowCooldown = 1.4f;
constexpr float kCameraSpeed = 32;
// The target rides up and comes down at this speed; carrySpeed is its signed value.
constexpr float kCarrySpeed = 4;

}  // namespace

// Opens the finisher at stage 1 and clears the record of the last one. From here ComboColumnStep
// leads to stage 2, ComboRowEnd to 3, and ProcessCombo through the rest back to 0. Other moves
// wait, since Update stops while ProcessCombo returns false.
void Player::ComboStart(GameObject* target) {
    slashing = false;
    CStatus.savedX = orvik::ToPixels(box.x);
    CStatus.target = target;
    row = 10;
    column = 0;
    frameCount = 5;
    frameDuration = frameTimer = 1.6f;
    visible = true;
    Combo = 1;
    CStatus.hitPending = false;
    CStatus.promptReady = true;
    CStatus.savedY = 0;
    CStatus.hits = 0;
    CStatus.targetY = 0;
    CStatus.carrySpeed = 0;
    CStatus.timer = 0;
    CStatus.arrow = 0;
    CStatus.timeouts = 0;
    CStatus.savedFacing = facing;
    PlayPlayerSound("tolvanu:combostart.wav");
}

// A finisher without a target (a record left from another level) hands the body back.
void Player::ComboAbandon() {
    // Stage 3 hides the body, halts the camera and stops it following, so leaving early has to
    // undo all three. The saved position is not restored.
    Combo = 0;
    CStatus.carrySpeed = 0;
    CStatus.hitPending = false;
    hideBody = false;
    visible = true;
    row = 0;
    column = 0;
    frameCount = 0;
    frameDuration = frameTimer = 1.3f;
    Camera::speed = kCameraSpeed;
    GameLevel::SetFollowObject(this, false);
}

void Player::ComboColumnStep() {
    GameObject* target = CStatus.target;
    if (target == nullptr) return;
    if (Combo == 1) {
        CStatus.carrySpeed = -kCarrySpeed;
        Combo = 2;
        // The height the target must come back to in stage 8, taken before it is carried up.
        CStatus.targetY = target->box.y;
        facing = 0;
        // Replaces the value from ComboStart; stage 7 puts the body back at this spot.
        CStatus.savedX = orvik::ToPixels(box.x);
        CStatus.savedY = box.y;
    } else if (Combo == 5 && !CStatus.promptReady) {
        ComboStrike(*target);
    }
}

void Player::ComboRowEnd() {
    if (Combo == 2) {
        Combo = 3;
        GameLevel::SetFollowObject(nullptr, true);
        hideBody = true;
        Camera::speed = 0;
        CStatus.timer = 2.0f;
    } else if (Combo == 5) {
        if (!CStatus.promptReady) {
            CStatus.promptReady = true;
            // The fifth hit ends the prompt only here, after its row has played out.
            if (CStatus.hits == kMostHits) Combo = 6;
        }
        // The hit rows rest on their last cell; the pose row loops.
        column = row == 12 ? 0 : 2;
    } else if (Combo == 8) {
        column = 2;
    }
}

// The leap through the target lands the dog on its far side, facing back.
void Player::ComboStrike(GameObject& target) {
    CStatus.hitPending = false;
    target.NotifyDamage(this, 1);
    // The gap is the same on both sides. With a target 16 wide and a body 8 wide the leap is 32:
    // from 12 left of the target's edge the body lands at 20, 4 pixels clear of the far side, as
    // it stood 4 clear before.
    const float leap = target.box.w + box.w + 8;
    if (facing == 0) {
        facing = 1;
        box.x += leap;
    } else {
        facing = 0;
        box.x -= leap;
    }
}

int Player::PressedArrow() {
    if (input.KeyPress(ActionDown)) return kArrowDown;
    if (input.KeyPress(ActionRight)) return kArrowRight;
    if (input.KeyPress(ActionUp)) return kArrowUp;
    if (input.KeyPress(ActionLeft)) return kArrowLeft;
    return -1;
}

void Player::ComboPrompt(float dt) {
    GameObject* target = CStatus.target;
    const bool targetAlive = target != nullptr && !target->IsDead();
    // The limit allows five hits, which keeps the rows 13 + hits within 13 to 17.
    if (targetAlive && CStatus.hits <= 4) {
        const int pressed = PressedArrow();
        // A press is taken once the hit row has ended or the cooldown is over, so fast play can
        // chain. Earlier presses are ignored, not counted as misses.
        if (pressed >= 0 && (CStatus.promptReady || arrowCooldown <= 0)) {
            if (pressed == CStatus.arrow) {
                arrowCooldown = kArrowCooldown;
                PlayPlayerSound("tolvanu:hit8.wav");
                column = 0;
                frameCount = 3;
                frameDuration = frameTimer = 1.5f;
                CStatus.hitPending = true;
                CStatus.promptReady = false;
                CStatus.timer = kPromptPeriod;
                row = 13 + CStatus.hits;
                CStatus.hits += 1;
                CStatus.arrow = arrowRand.Generate();
                CStatus.timeouts = 0;
                if (target->IsDead()) {
                    Combo = 6;
                    column = 0;
                }
            } else {
                // One wrong arrow ends the prompt, however many hits came before.
                Combo = 6;
                PlayPlayerSound("tolvanu:hit6.wav");
                column = 0;
            }
        }
    }
    arrowCooldown -= dt;
    CStatus.timer -= dt;
    if (CStatus.timer <= 0) {
        CStatus.timer = kPromptPeriod;
        // Six lapses in a row end the prompt, about 9 time units at 1.5 each; a right arrow resets
        // the count. A target that died from a strike is also noticed here, when the period runs
        // out.
        CStatus.timeouts += 1;
        if (CStatus.timeouts > kMostTimeouts || target == nullptr || target->IsDead()) {
            Combo = 6;
            column = 0;
        }
    }
}

bool Player::ProcessCombo(float dt) {
    if (Combo == 0) return true;
    // Tested before the target, so stage 9 holds the body even without one.
    if (Combo == 9) return false;
    GameObject* target = CStatus.target;
    if (target == nullptr) {
        ComboAbandon();
        return false;
    }
    switch (Combo) {
        case 3:
            CStatus.timer -= dt;
            if (CStatus.timer > 0) break;
            // With a body 8 wide this leaves 4 pixels between it and the target, the gap
            // ComboStrike keeps.
            box.x = target->box.x - 12;
            box.y = target->box.y + target->box.h / 2;
            Camera::speed = kCameraSpeed;
            GameLevel::SetFollowObject(this, true);
            CStatus.carrySpeed = 0;
            hideBody = false;
            CStatus.timer = 2.8f;
            Combo = 4;
            row = 11;
            column = 0;
            frameCount = 1;
            frameDuration = frameTimer = 2.0f;
            break;
        case 4:
            CStatus.timer -= dt;
            if (CStatus.timer > 0) break;
            row = 12;
            column = 0;
            frameCount = 2;
            frameDuration = frameTimer = 1.5f;
            arrowCooldown = kArrowCooldown;
            Combo = 5;
            CStatus.timer = kPromptPeriod;
            CStatus.timeouts = 0;
            CStatus.arrow = orvik::GameRand() % 4;
            break;
        case 5: ComboPrompt(dt); break;
        // Lasts one frame: sets the pose and the wait that stage 7 counts down.
        case 6:
            row = 11;
            column = 0;
            frameCount = 1;
            frameDuration = frameTimer = 1.5f;
            Combo = 7;
            CStatus.timer = 1.5f;
            break;
        case 7:
            if (CStatus.timer > 0) {
                CStatus.timer -= dt;
                break;
            }
            box.y = CStatus.savedY;
            facing = CStatus.savedFacing;
            box.x = static_cast<float>(CStatus.savedX);
            Camera::speed = kCameraSpeed;
            row = 18;
            column = 0;
            frameCount = 3;
            frameDuration = frameTimer = 2.5f;
            Combo = 8;
            // This frame's dt is taken off already, since the stage 8 code first runs on the next
            // frame.
            CStatus.timer = 8.4f - dt;
            break;
        case 8:
            // The finisher ends only when the target is back at targetY, or dead, and the timer is
            // out too. The lowering is clamped: from 99 toward 100 at dt 0.5 the step of 2 would
            // give 101, so it stops at 100.
            if (!target->IsDead() && target->box.y < CStatus.targetY) {
                target->box.y = std::min(target->box.y + kCarrySpeed * dt, CStatus.targetY);
                CStatus.timer -= dt;
            } else if (CStatus.timer > 0) {
                CStatus.timer -= dt;
            } else {
                Combo = 0;
                row = 0;
                column = 0;
                frameDuration = frameTimer = 1.3f;
                if (GameLevel::CanFollowBackOnCombo) GameLevel::SetFollowObject(this, false);
            }
            break;
        default: break;
    }
    return false;
}
