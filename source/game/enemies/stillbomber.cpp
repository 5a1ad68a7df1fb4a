/*
 * Runs a stationary bomb thrower as a cycle of watching, winding up, holding and throwing.
 * MyBehavior drives the steps that depend on distance or time, while OnAnimationEnd moves on when
 * a clip finishes, so state and row must be changed together. OnDamaged breaks into the cycle from
 * any point and leaves its dropped bomb to the next MyBehavior call through dropPending.
 */
#include "game/enemies/stillbomber.h"

#include "game/counterhit.h"
#include "game/enemies/bomb.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"
#include "sound/sound.h"

namespace {

// Centre to centre, the player may come this close before the wind-up starts.
constexpr double kReach = 146;
// The throw's arc (x by facing) and the drop's pop.
constexpr float kThrowX = 6;
constexpr float kThrowY = -11.5f;
constexpr float kDropY = -1.5f;
constexpr int RowStanding = 0;
constexpr int RowWindUp = 1;
constexpr int RowThrow = 2;
constexpr int RowHurt = 3;

}  // namespace

StillBomber::StillBomber() { OBJ_REGISTER(StillBomber); }

StillBomber::StillBomber(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(StillBomber);
    OnMake();
    hp = 3;
}

void StillBomber::OnMake() {
    // Shifts the box from where it stands, so calling this again on the same object would move it
    // 2 further.
    box.x += 2;
    box.w = 9;
    box.h = 20;
    solid = true;
    body = StateSheet("tolvanu:cold/bomber.png");
    frameWidth = frameHeight = 32;
    drawOffsetX = 9;
    drawOffsetY = 11;
    hp = 3;
    state = StateWatching;
    ledgeCheck = false;
    creatureCollision = false;
}

// Built at the box's corner and thrown by the bomber; a full pool makes none.
void StillBomber::ThrowBomb(GenericPoint<float> velocity) {
    SpawnInCurrentState(Bomb(orvik::ToPixels(box.x), orvik::ToPixels(box.y), velocity, this));
}

void StillBomber::MyBehavior(float dt, float& vx, float&) {
    // Handled before the switch because the hit that sets the flag has also changed the state.
    // Clearing it first gives one bomb per interrupted throw.
    if (dropPending) {
        dropPending = false;
        ThrowBomb({0, kDropY});
    }
    switch (state) {
        case StateWatching: Watch(vx); break;
        case StateHolding:
            Hold();
            behaviourTimer -= dt;
            break;
        case StateHurt:
            // Tested before the countdown: from 5 with a dt of 1, five calls reach 0 and the sixth
            // returns to watching. The zeroed cooldown lets the next Watch start a new wind-up at
            // once.
            if (behaviourTimer <= 0) {
                state = StateWatching;
                row = RowStanding;
                attackCooldown = 0;
                frameCount = 1;
            }
            behaviourTimer -= dt;
            break;
        default: break;
    }
}

// The direction is chosen once, when the wind-up starts.
void StillBomber::Watch(float& vx) {
    vx = 0;
    const GenericRect<float>& player = GameLevel::PlayerInstance->box;
    if (CentreDistance(player, box) > kReach || attackCooldown > 0) return;
    row = RowWindUp;
    frame = 0;
    frameCount = 5;
    frameTime = frameTimer = 0.8f;
    // The state stays StateWatching during the wind-up, so this cooldown is what keeps Watch from
    // restarting it on the next call.
    attackCooldown = 20;
    behaviourTimer = 8;
    // The 32-wide frame leaves 9 before the 9-wide box and 14 after it; facing left swaps these
    // margins.
    if (box.x > player.x) {
        facing = 1;
        drawOffsetX = 14;
    } else {
        facing = 0;
        drawOffsetX = 9;
    }
}

void StillBomber::Hold() {
    frame = 4;
    if (behaviourTimer > 0) return;
    state = StateThrowing;
    ThrowBomb({facing == 1 ? -kThrowX : kThrowX, kThrowY});
    frame = 0;
    row = RowThrow;
    frameCount = 4;
    frameTime = frameTimer = 0.8f;
    animationPaused = false;
}

void StillBomber::OnAnimationEnd() {
    // Goes by row, not state, since the wind-up still counts as watching. The hurt row matches
    // neither branch, so an interrupted clip can't lead to a hold or a throw; only the timer ends
    // the hurt.
    if (row == RowThrow) {
        row = RowStanding;
        frame = 0;
        frameCount = 0;
        state = StateWatching;
        attackCooldown = 10;
    } else if (row == RowWindUp) {
        state = StateHolding;
        animationPaused = true;
    }
}

void StillBomber::OnDamaged(GameObject*, int amount) {
    attacking = false;
    state = StateHurt;
    behaviourTimer = 5;
    // Returns before the knockback and the bomb drop. With at most 3 hit points, a blast of 5
    // always leaves it below zero.
    if (amount == kBlast) {
        leavesRemains = false;
        hp -= kBlast;
        return;
    }
    const bool left = facing == 1;
    if (amount == kCounterHit) {
        knockback = left ? 6.5f : -6.5f;
        vy = -8;
        Sound::PlayOnce("tolvanu:porrada.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    } else {
        knockback = left ? 1.5f : -1.5f;
        vy = -4;
        hp -= amount;
    }
    // The bomb it was winding up or holding falls at its feet.
    if (row == RowWindUp) dropPending = true;
    // Must follow the wind-up test, which needs the old row. A second hit while hurt finds this
    // row and asks for no other bomb.
    row = RowHurt;
    frame = 0;
    frameCount = 0;
    animationPaused = false;
}

void StillBomber::OnDie(GameObject*) {
    if (leavesRemains) {
        SpawnHalves({.at = {box.x - 2, box.y - 4}, .row = 7, .big = true});
        return;
    }
    // A 2 x 2 block of bursts over the box and its neighbours right and below.
    for (const float down : {0.0f, box.h})
        for (const float across : {0.0f, box.w}) {
            // For a 9 x 20 box at (100, 50) the centres are x 104.5 and 113.5, y 60 and 80; less
            // 16 and truncated, the sprites start at x 88 and 97, y 44 and 64.
            const float cx = box.x + across + box.w * 0.5f;
            const float cy = box.y + down + box.h * 0.5f;
            ParticleCreator::CreateAnimatedSprite(static_cast<int>(cx - 16), static_cast<int>(cy - 16), 0, 0,
                                                  "tolvanu:fx explosao big.png", 7, 1.0f, 0);
        }
}

void levelcatalog::ProvideStillBomber() {
    ProvideClass("StillBomber", [](const SpawnArgs& a) { return StillBomber(a.x, a.y, a.mobId); });
}
