// The wolf's four attacks: the slash hops, the arcing hops, the wall jump with its
// throw or dive and the return jump, and the combo attack's volleys and rest.
#include "game/bosses/chakramwolf.h"
#include "game/bosses/wolfang.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app.h"
#include "core/gamerand.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"

namespace {

constexpr float kIdleTime = 5.0f;
constexpr double kPi = 3.14159265;

// Rounds toward zero, so a test against 2 accepts differences up to just under 3.
int Truncated(float v) { return static_cast<int>(v); }


// Arrival on a moving approach: within this frame's step of the target, or already past
// it in the direction of travel. A fixed window alone is jumped over by a long frame,
// and the wolf would fly on through the wall; callers test their own window first.
bool Passes(float position, float target, float step) {
    // At 98, moving 3 towards 100, 2 are left and the step covers them. At 110, still moving +3,
    // the remainder is -10, and the opposite signs show the target has been passed. A step of 0
    // accepts only the exact position.
    const float left = target - position;
    if (std::fabs(left) <= std::fabs(step)) return true;
    return step != 0 && (left > 0) != (step > 0);
}

float Distance(GenericPoint<float> a, GenericPoint<float> b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// Sets only the height, from the horizontal distance p still to go; the caller moves x and must
// have set arcStart and arcTarget. For a length of 100 and a height of 64, a is 0.0256: p = 100
// gives arcStart.y, and p = 50 gives 64 - 128, the full 64 above it.
void Wolfang::Arc(float height) {
    float length = Distance(arcStart, arcTarget);
    float half = length / 2;
    // A jump starting on its own target would divide by zero below.
    if (length < 1) {
        half = 0.5f;
        length = 1;
    }
    // p stays at 0.8 or more, so the arc ends a little above its starting height and a separate
    // falling state has to find the ground.
    const float p = std::max(0.8f, std::fabs(box.x - arcTarget.x));
    const float a = height / (half * half);
    box.y = arcStart.y + a * p * p - a * length * p;
}

void Wolfang::WuffSlashCycle(float dt) {
    hitBox.x = 0;
    velocityY = fallSpeed;
    if (attackState == kSlashHop) velocityX = Forward(10);
    if (attackState == kSlashStrike) {
        if (anim.ended) {
            // The next hop waits for both the strike animation and the timer set on landing.
            if (stepTimer <= 0) attackState = kSlashNext;
        } else if (anim.frame == 1 || anim.frame == 2) {
            hitBox = {facing != 0 ? box.x - 30 : box.x + 4, box.y - 4, 42, 26};
            // Strike runs on every call during frames 1 and 2, while the sound needs the change to
            // frame 2 and so plays once.
            if (anim.frameChanged && anim.frame == 2) PlaySound("tolvanu:slash.wav");
            Strike();
        }
    }
    Collide(dt);
    // Collide leaving velocityY at 0 is read as landing. The test on fallSpeed rules out the top
    // of a hop, where velocityY was already 0 before the collision step.
    if (velocityY == 0 && fallSpeed != 0 && attackState == kSlashHop) {
        attackState = kSlashStrike;
        anim.frameCount = 4;
        anim.frameTime = anim.clock = 0.8f;
        anim.looping = false;
        anim.ended = anim.frameChanged = false;
        anim.loopsDone = 0;
        anim.frame = 1;
        stepTimer = 3.0f;
    }
}

// Two or three hops cross the arena. In each, Arc sets the height during kJumpArc, Collide finds
// the ground during kJumpFall, and kJumpLanded picks the next target or, after the last hop, plays
// row 3 and ends the attack.
void Wolfang::WuffJumpCycle(float dt) {
    const float arena = arenaEnds[1].x - arenaEnds[0].x;
    if (attackState == kJumpWindup && anim.ended) {
        box.w = box.h;
        attackState = kJumpArc;
        Animate(2, 8, 0.4f, Loop::Yes);
        arcStart = {box.x, box.y};
        invulnerable = true;
        drawOffsetX = 2;
        hopsDone = 0;
        arcTarget.y = box.y;
        // With arena ends at 0 and 300, three hops starting from 300 aim at 200, 100 and the end
        // ahead; two hops aim at 150 and the end ahead.
        moveCount = orvik::GameRand() % 2 + 2;
        const float first = moveCount == 2 ? arena * 0.5f : arena / 3;
        arcTarget.x = box.x + Forward(first);
        // Dividing by 10 makes each hop last about 10 time units whatever its length: a hop of 150
        // moves at 15.
        arcSpeed = Distance(arcStart, arcTarget) / 10;
        return;
    }
    if (attackState == kJumpArc) {
        Arc(64);
        // Arc has already placed the wolf vertically, so no vertical speed may be added to it.
        velocityY = 0;
        velocityX = Forward(arcSpeed);
        const bool arrived = std::fabs(box.x - arcTarget.x) <= 1 || Passes(box.x, arcTarget.x, velocityX * dt);
        // Sinking more than 2 below the height noted at the windup also ends the arc, with x left
        // short of the target.
        const bool sunk = box.y > arcTarget.y + 2;
        if (arrived || sunk) {
            if (arrived) {
                box.x = arcTarget.x;
                velocityX = 0;
            }
            if (sunk) box.y = arcTarget.y;
            attackState = kJumpFall;
            fallSpeed = 15;
        }
        return;
    }
    if (attackState == kJumpFall) {
        velocityY = fallSpeed;
        Collide(dt);
        if (velocityY == 0) {
            attackState = kJumpLanded;
            hopsDone += 1;
        }
        return;
    }
    if (attackState != kJumpLanded) return;
    if (anim.row == 3) {
        if (anim.ended) EndAttack(kIdleTime);
        return;
    }
    arcStart = {box.x, box.y};
    if (hopsDone == moveCount) {
        Animate(3, 2, 1.2f, Loop::No, true);
        invulnerable = false;
        drawOffsetX = 0;
        facing = 1 - facing;
        return;
    }
    const bool towardsA = facing != 0;
    const float end = EndAhead().x;
    // The middle hop of three is measured from the arena's end, not from the wolf, so an inexact
    // first landing does not carry over.
    if (moveCount == 3 && hopsDone == 1)
        arcTarget.x = towardsA ? arenaEnds[0].x + arena / 3 : arenaEnds[1].x - arena / 3;
    else
        arcTarget.x = end;
    arcSpeed = Distance(arcStart, arcTarget) / 10;
    attackState = kJumpArc;
}

// The wolf leaps backwards onto the wall and clings; wallChooser then picks the throw and drop or
// the dive and return jump. stepTimer is only set and tested here, so the waits depend on it being
// counted down outside this method.
void Wolfang::WuffWallJumpCycle(float dt) {
    switch (attackState) {
        case kWallWindup:
            if (!anim.ended) return;
            attackState = kWallRise;
            box.w = box.h;
            Animate(2, 8, 0.4f, Loop::Yes);
            invulnerable = true;
            arcStart = {box.x, box.y};
            fallSpeed = -30;
            return;
        case kWallRise:
            // Backwards, narrow for the wall test and rising at most 80.
            velocityX = facing != 0 ? 4.0f : -4.0f;
            box.w = 16;
            velocityY = fallSpeed;
            Collide(dt);
            box.w = box.h;
            if (box.y < arcStart.y - 80) box.y = arcStart.y - 80;
            // Collide clearing the sideways speed means the wall was reached; until then the wolf
            // keeps backing up, held at the height limit.
            if (velocityX != 0) return;
            invulnerable = false;
            drawOffsetX = facing != 0 ? -5.0f : 7.0f;
            box.w = box.h = 16;
            drawOffsetY = 3;
            attackState = kWallCling;
            Animate(6, 3, 0.9f, Loop::No, true);
            stepTimer = 10.0f;
            return;
        case kWallCling:
            if (stepTimer <= 0) attackState = wallChooser.Generate() == 0 ? kThrowPrepare : kDivePrepare;
            return;
        case kThrowPrepare:
            Animate(7, 1, 0.8f, Loop::No, true);
            attackState = kThrowWait;
            stepTimer = 5.0f;
            return;
        case kThrowWait:
            if (stepTimer > 0) return;
            Animate(7, 3, 1.2f, Loop::No, true);
            attackState = kThrow;
            return;
        case kThrow: Throw(); return;
        case kWallDrop: DropFromWall(dt); return;
        case kDivePrepare:
            Animate(8, 1, 0.8f, Loop::No, true);
            attackState = kDiveWait;
            stepTimer = 5.0f;
            return;
        case kDiveWait: {
            if (stepTimer > 0) return;
            Animate(9, 2, 0.6f, Loop::Yes, true);
            drawOffsetX = drawOffsetY = 0;
            box.h = 21;
            invulnerable = true;
            // The floor under the player as the dive begins; it does not follow later.
            GenericPlayer* player = GameLevel::PlayerInstance;
            // Without a player the dive goes straight down from where the wolf clings.
            arcTarget = {player != nullptr ? player->box.x : box.x, EndBehind().y + 21};
            // One pixel away from the wall, which lies on the side the wolf backed towards in
            // kWallRise.
            box.x += facing != 0 ? -1.0f : 1.0f;
            attackState = kDive;
            return;
        }
        case kDive: Dive(dt); return;
        case kDiveRecover:
            if (stepTimer > 0) return;
            Animate(0, 1);
            stepTimer = 5.0f;
            attackState = kReturnJump;
            return;
        case kReturnJump: ReturnJump(dt); return;
        case kReturnFall:
            if (anim.row == 2) {
                velocityY = fallSpeed;
                Collide(dt);
                if (velocityY == 0) Animate(3, 2, 1.2f, Loop::No, true);
            } else if (anim.ended) {
                Reset(kIdleTime);
            }
            return;
        default: return;
    }
}

// The spawn is tried in every frame of the throwing cell; a blade that never came
// counts as gone, so the wolf comes down all the same.
void Wolfang::Throw() {
    if (anim.frame == 1 && chakram == nullptr) {
        PoolManager* pools = app::StatePools();
        if (pools != nullptr) {
            GameObject* spawned =
                pools->AddInstance(Chakramwolf(orvik::ToPixels(box.x), orvik::ToPixels(box.y), facing, this));
            chakram = static_cast<Chakramwolf*>(spawned);
        }
        if (chakram != nullptr) PlaySound("tolvanu:slash2.wav");
    }
    // The wolf clings on until its animation is over and its blade is dead.
    if (!anim.ended || (chakram != nullptr && !chakram->IsDead())) return;
    attackState = kWallDrop;
    // A pointer kept here would make the null test above refuse the next throw.
    chakram = nullptr;
    Animate(11, 2, 1.0f, Loop::No, true);
}

// Row 11 lets go of the wall, row 2 spins towards the end behind, and row 3 lands. The fall speed
// starts at -10, so the drop begins with a short rise.
void Wolfang::DropFromWall(float dt) {
    if (anim.row == 11) {
        if (!anim.ended) return;
        velocityX = velocityY = 0;
        box.h = 21;
        drawOffsetY = 0;
        drawOffsetX = 2;
        Animate(2, 8, 0.4f, Loop::Yes);
        invulnerable = true;
        fallSpeed = -10;
        return;
    }
    if (anim.row == 2) {
        const float end = EndBehind().x;
        const float speed = facing != 0 ? -3.0f : 3.0f;
        // The motion step adds the speed a second time: the wolf closes in at 6 per unit.
        if (std::abs(Truncated(box.x - end)) <= 2 || Passes(box.x, end, 2 * speed * dt)) {
            box.x = end;
        } else {
            velocityX = speed;
            box.x += velocityX * dt;
        }
        velocityY = fallSpeed;
        Collide(dt);
        if (velocityY == 0 && fallSpeed != 0) {
            Animate(3, 2, 1.0f, Loop::No, true);
            drawOffsetX = 0;
            invulnerable = false;
        }
        return;
    }
    if (anim.row == 3 && anim.ended) EndAttack(kIdleTime);
}

// Re-aims at the fixed arcTarget on each call with a speed of 10; a target 30 across and 40 down
// gives 6 and 8. Stopping vertically triggers the strike, and the dive ends once the sideways
// speed has died down too.
void Wolfang::Dive(float dt) {
    const double heading = std::atan2(arcTarget.y - box.y, arcTarget.x - box.x);
    velocityX = static_cast<float>(10 * std::cos(heading));
    velocityY = static_cast<float>(10 * std::sin(heading));
    Collide(dt);
    // The limit grows with the frame: a dt of 0.4 gives 2, which after truncation accepts speeds
    // below 3.
    const float limit = 5 * dt;
    const bool vertical = static_cast<float>(std::abs(Truncated(velocityY))) <= limit;
    const bool horizontal = static_cast<float>(std::abs(Truncated(velocityX))) <= limit;
    if (vertical && anim.row == 9) {
        box.w = 16;
        Animate(10, 2, 0.8f, Loop::No, true);
        // Centred on the 16-wide box, whose middle is box.x + 8, reaching 43 to each side.
        hitBox = {box.x - 43 + 8, box.y - 8, 86, 32};
        PlaySound("tolvanu:slash.wav");
        Strike();
        impactEffect = ParticleCreator::CreateAnimatedSprite(Truncated(hitBox.x), Truncated(hitBox.y), 0, 0,
                                                             "tolvanu:cold/fx wolfang 3.png", 2, 1.0f, 0);
    }
    if (vertical && horizontal && anim.row == 10) {
        invulnerable = false;
        attackState = kDiveRecover;
        stepTimer = 5.0f;
    }
}

// Serves both the dive, which arrives in row 0, and the combo, which arrives in row 13. It waits
// out stepTimer, sets up the arc, then follows it in row 2.
void Wolfang::ReturnJump(float dt) {
    const int row = anim.row;
    if (row == 0 || row == 13 || row == 14) {
        if (stepTimer > 0) return;
        Animate(2, 8, 0.4f, Loop::Yes);
        arcStart = {box.x, box.y};
        arcTarget = EndAhead();
        arcSpeed = Distance(arcStart, arcTarget) / 10;
        // velocityX takes arcSpeed unchanged, so the sign must come from the target's side rather
        // than from facing.
        if (arcStart.x > arcTarget.x) arcSpeed = -arcSpeed;
        return;
    }
    if (row != 2) return;
    Arc(64);
    velocityX = arcSpeed;
    velocityY = 0;
    if (std::fabs(box.x - arcTarget.x) > 1 && !Passes(box.x, arcTarget.x, velocityX * dt)) return;
    box.x = arcTarget.x;
    velocityX = 0;
    attackState = kReturnFall;
    fallSpeed = 15;
}

void Wolfang::WuffCombo(float dt) {
    switch (attackState) {
        case kComboWindup:
            if (!anim.ended) return;
            box.w = box.h;
            attackState = kComboLeap;
            Animate(2, 8, 0.4f, Loop::Yes);
            arcStart = {box.x, box.y};
            arcTarget = EndAhead();
            invulnerable = true;
            return;
        case kComboLeap: {
            Arc(80);
            velocityX = Forward(10);
            velocityY = 0;
            // The top of the arc lies half the arc's length short of its end.
            const float length = Distance(arcStart, arcTarget);
            const float half = length < 1 ? 0.5f : length / 2;
            // With a length of 200, half is 100. At 108 from the target toTop is 8, and a step of
            // 10 would overshoot, so the wolf stops now. A negative toTop means the top is already
            // behind it.
            const float toTop = std::max(1.0f, std::fabs(box.x - arcTarget.x)) - half;
            const bool atTop = std::fabs(static_cast<float>(Truncated(toTop))) <= 1.5f;
            if (!atTop && toTop > std::fabs(velocityX * dt)) return;
            // Reached or passed: it hangs right over the middle.
            box.x = arcTarget.x - Forward(half);
            velocityX = 0;
            // x has just been corrected, so the height is worked out again to match it.
            Arc(80);
            attackState = kComboVolley;
            stepTimer = 2.0f;
            // From here on arcSpeed counts volleys instead of holding a speed, so it must start at
            // 0.
            arcSpeed = 0;
            return;
        }
        case kComboVolley: ComboVolley(); return;
        case kComboRest: {
            if (anim.row == 2) {
                velocityY = fallSpeed;
                Collide(dt);
                if (velocityY != 0) return;
                drawOffsetX = drawOffsetY = 0;
                box.w = 16;
                Animate(3, 2, 1.2f, Loop::No, true);
                return;
            }
            ComboRest();
            return;
        }
        default: return;
    }
}

// Six volleys of four blades at right angles, 4.0 apart, then the fall.
void Wolfang::ComboVolley() {
    if (arcSpeed >= 7) {
        attackState = kComboRest;
        anim.frameTime = anim.clock = 0.8f;
        fallSpeed = -1;
        return;
    }
    if (stepTimer > 0) return;
    const int turn = orvik::GameRand();
    const int side = orvik::GameRand();
    arcSpeed += 1;
    stepTimer = 4.0f;
    // The seventh count throws nothing: it comes 4.0 after the sixth volley, and the next call
    // starts the fall.
    if (arcSpeed > 6) return;
    PlaySound("tolvanu:slash2.wav");
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    const int base = turn % 360;
    const int spin = side % 100 <= 50 ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        // A base of 30 sends the blades out at 30, 120, 210 and 300 degrees.
        const float radians = static_cast<float>((base + 90 * i) * kPi / 180);
        GameObject* spawned = pools->AddInstance(
            Chakramwolf(orvik::ToPixels(box.x + 8), orvik::ToPixels(box.y + 8), this, radians, spin));
        if (spawned != nullptr) chakram = static_cast<Chakramwolf*>(spawned);
    }
}

// Goes from the landing pose to row 12, then row 13, then the return jump. Invulnerability ends
// with the landing pose, but comboable is raised only for row 13 and must be cleared on leaving
// it.
void Wolfang::ComboRest() {
    if (anim.row == 3) {
        if (!anim.ended) return;
        invulnerable = false;
        Animate(12, 2, 0.3f, Loop::Yes, true);
    } else if (anim.row == 12) {
        if (!anim.ended || anim.loopsDone <= 4) return;
        comboable = true;
        PlaySound("tolvanu:yay4.wav");
        Animate(13, 2, 2.5f, Loop::Yes, true);
    } else if (anim.row == 13) {
        if (!anim.ended || anim.loopsDone <= 2) return;
        attackState = kReturnJump;
        actionState = kFightingAfterCombo;
        comboable = false;
    }
}
