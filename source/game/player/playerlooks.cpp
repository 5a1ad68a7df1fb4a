// The dog's attack and its looks: slashes, the pass over the creatures, the animation
// clock and the drawing.
#include "core/camera.h"
#include "core/gamerand.h"
#include "core/saturate.h"
#include "game/bosses/boss.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "objects/collision.h"
#include "objects/scansnapshot.h"
#include "script/luaobject.h"

// A press starts a slash, lengthens the running one or, while frozen, counts towards breaking the
// ice, which FreezeStep shatters at the fifth press. The ice test stands before the slash test, so
// a frozen body queues no slashes.
void Player::AttackPress() {
    if (!input.KeyPress(ActionAttack)) return;
    if (attackCooldown > 0 || autoRun || inputLocked || !(knockback == 0 || bounced)) return;
    if (dashing) return;
    if (freezeTimer > 0) {
        FreezePress();
        return;
    }
    if (slashing) {
        // The queue stops at 3 on the ground; in the air it counts up from -100, and row 9 ends
        // the slash regardless.
        if (slashQueue <= 2) slashQueue += 1;
        return;
    }
    slashing = true;
    slashHitDone = false;
    row = onGround ? 6 : 9;
    column = 0;
    // An air slash never chains.
    slashQueue = onGround ? 0 : -100;
    frameCount = 3;
    frameDuration = frameTimer = 0.9f;
}

// Runs once the last cell of a slash row has been shown. Two presses during row 6 make the queue
// 2: row 7 follows with 1 left, row 8 with 0, then the slash ends. Rows 8 and 9 end it whatever
// the queue holds.
void Player::EndSlashRow() {
    if (slashQueue != 0 && row != 8 && row != 9) {
        slashQueue -= 1;
        row += 1;
        // Without this the chained row would pass through CreaturePass without striking.
        slashHitDone = false;
    } else {
        slashing = false;
        attackCooldown = 1.4f;
        if (onGround) {
            row = 0;
            frameCount = 0;
        } else {
            row = 2;
            frameCount = 2;
            frameDuration = frameTimer = 2.0f;
        }
    }
    facing = wantFacing;
}

// Advances at most one cell a call, however large dt is, since the timer restarts from the full
// duration. Combo 9, the refill run by HealthLoop, stops the clock and with it the attack
// cooldown.
void Player::ProcessAnimation(float dt) {
    if (Combo == 9) return;
    attackCooldown -= dt;
    frameTimer -= dt;
    if (frameTimer > 0) return;
    frameTimer = frameDuration;
    column += 1;
    // The sinking pose of the robot entry holds its fifth cell.
    if (row == 22 && column == 5) {
        column = 4;
        return;
    }
    if (column == 1 && Combo != 0) ComboColumnStep();
    if (column < frameCount) return;
    if (slashing) EndSlashRow();
    if (autoRun && row == 18) {
        row = 0;
        frameCount = 0;
        frameDuration = frameTimer = 0;
        autoRun = false;
    }
    // Reset after EndSlashRow, so that a newly picked row starts at its first cell.
    column = 0;
    if (Combo != 0) ComboRowEnd();
}

// A slash row strikes once, at its second cell. False means that a finisher began and the
// creatures after its target were left untouched.
bool Player::CreaturePass(PoolManager& pools) {
    bool testing = false;
    if (slashing && column == 1 && !slashHitDone) {
        slashHitDone = true;
        const bool ground = onGround;
        // With box.x 100 the slash spans 81 to 103 for facing 1 and 106 to 128 otherwise; with
        // box.y 50 it spans 47 to 66 on the ground and 34 to 70 in the air.
        slashBox = {facing == 1 ? box.x - 19 : box.x + 6, ground ? box.y - 3 : box.y - 16, 22, ground ? 19.0f : 36.0f};
        testing = true;
    }
    bool counted = false;
    // Hits may kill and spawn remains: the pass walks its own copy of the group.
    ScanSnapshot creatures(pools, GameLevel::CreaturePool, scanBuffer);
    creatures.Detach();
    for (size_t i = 0; i < creatures.size(); ++i) {
        GameObject* other = creatures[i];
        if (other == nullptr || other == this || other->IsDead()) continue;
        if (testing && Collision::Overlaps(slashBox, other->box)) {
            if (other->Is(1337)) {
                ComboStart(other);
                return false;
            }
            const bool monster = other->Is(Types::Get<Monster>());
            if ((monster && !static_cast<Monster*>(other)->silentHit) || other->Is(Types::Get<Boss>()))
                PlayPlayerSound("tolvanu:hit7.wav");
            other->NotifyDamage(this, 1);
            // A slash that meets nothing but LuaObjects still sounds like a miss, though they take
            // the damage.
            if (!other->Is(Types::Get<LuaObject>())) counted = true;
        }
        if (Collision::Overlaps(box, other->box)) {
            NotifyCollision(other);
            other->NotifyCollision(this);
        }
    }
    if (testing && !counted) PlayPlayerSound("tolvanu:hitair.wav");
    return true;
}

namespace {

// Coordinates in float, then truncated, as everything is placed on the screen.
int ScreenX(float x) { return orvik::ToPixels(x - static_cast<float>(Camera::pos.x)); }
int ScreenY(float y) { return orvik::ToPixels(y - static_cast<float>(Camera::pos.y)); }

}  // namespace

void Player::Render() {
    if (noRender) return;
    const SDL_RendererFlip flip = facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    body.SetFlip(flip);
    effects.SetFlip(flip);
    if (!hideBody) {
        body.SetClip(16 * column, 32 * row, 16, 32);
        // Blinking hides the body alone; the dash and slash effects are still drawn.
        if (visible) {
            int x = ScreenX(box.x - 4);
            int y = ScreenY(box.y - (dashing ? 23.0f : 15.0f));
            if (freezeTimer > 0 && freezeShake > 0) {
                x += 1 - orvik::GameRand() % 2;
                y += 1 - orvik::GameRand() % 2;
            }
            body.Render(x, y, 0);
        }
        if (dashing) {
            effects.SetClip(0, 160, 32, 32);
            effects.Render(ScreenX(box.x - (facing == 1 ? 19.0f : 4.0f)), ScreenY(box.y - 23), 0);
        }
    }
    if (slashing) {
        // Slash rows start at 6, the effect strips at 0: row 8, column 2 clips at 64, 64.
        effects.SetClip(32 * column, 32 * (row - 6), 32, 32);
        effects.Render(ScreenX(box.x - (facing == 1 ? 19.0f : 4.0f)), ScreenY(box.y - 15), 0);
    }
    if (CStatus.hitPending && Combo == 5) {
        const float targetWidth = CStatus.target != nullptr ? CStatus.target->box.w : 0;
        effects.SetClip(0, 128, 32, 32);
        effects.Render(ScreenX(facing == 1 ? box.x - targetWidth : box.x + box.w), ScreenY(box.y - 15), 0);
    }
}
