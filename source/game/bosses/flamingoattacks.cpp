// The flamingo's attacks: each a small machine over the rows of its sheet, run while it
// attacks, ending in the idle pose.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app.h"
#include "game/bosses/flamingflamingo.h"
#include "game/bosses/flamingoballs.h"
#include "game/bosses/flamingohuricane.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "sound/sound.h"

namespace {

float CentreX(const GenericRect<float>& box) { return box.x + box.w / 2; }

// Heads for target at speed. Within the window, or when this frame's step would reach or
// pass the target, it has arrived; a long frame then stops on the target instead of
// swinging about it for ever.
bool Approach(float& vx, float& x, float target, float speed, float dt, int window, int& facing,
              bool& directionFlag) {
    // Cut to whole pixels, so a window of 2 accepts any distance below 3.
    const int d = static_cast<int>(target - x);
    const bool within = std::abs(d) <= window;
    // The dt test also guards the division below.
    const bool passes = !within && dt > 0 && std::fabs(target - x) <= speed * dt;
    if (target > x) {
        facing = 0;
        directionFlag = false;
        vx = speed;
    } else {
        facing = 1;
        directionFlag = true;
        vx = -speed;
    }
    // Shortens the step so that Update's move ends on the target: 5 away at speed 15 with dt 0.5
    // would go 7.5, so vx becomes 10 and the move is 5.
    if (passes) vx = (target - x) / dt;
    return within || passes;
}

}  // namespace

void FlamingFlamingo::Ball(float x, float y, int n, bool aimed) {
    if (PoolManager* pools = app::StatePools())
        pools->AddInstance(FlamingoBall(static_cast<int>(x), static_cast<int>(y), n, this, aimed));
}

// Each attack picks its step by anim.row, so row and attackKind must change together when one
// attack hands over to another. Ring passes to WallRun, then Leap, then ClimbBack, and only
// ClimbBack returns to idle.
void FlamingFlamingo::MoveAttack(float& vx, float& vy, float dt) {
    switch (attackKind) {
        case Fan: FanStep(); break;
        case Dash: DashStep(vx, dt); break;
        case Whirlwinds: WhirlwindStep(vx, dt); break;
        case Ring: RingStep(vx, vy, dt); break;
        case WallRun: WallRunStep(vx, dt); break;
        case Leap: LeapStep(vx, vy, dt); break;
        case ClimbBack:
            if (anim.row != 1) break;
            // Moves the box directly and leaves vy at 0, so Update adds nothing after the clamp.
            // With home y at 300 it stops at 264.
            box.y += -8 * dt;
            if (box.y <= homePoint.y - kRise) {
                box.y = homePoint.y - kRise;
                SetReady(0);
            }
            break;
        default: break;
    }
}

// A pentagon of five aimed balls around a point 14 above the centre, shown a unit apart.
void FlamingFlamingo::FanStep() {
    if (anim.row == 5) {
        // frameChanged limits this to the frame's first Update; frame 3 alone would cast five more
        // balls on each pass.
        if (anim.frame == 3 && anim.frameChanged) {
            const float cx = CentreX(box);
            const float cy = box.y + box.h / 2 - 14;
            const float points[5][2] = {{cx, cy - 16}, {cx - 18, cy - 3}, {cx - 12, cy + 16}, {cx + 12, cy + 16},
                                        {cx + 18, cy - 3}};
            for (int n = 0; n < 5; ++n) Ball(points[n][0], points[n][1], n, true);
            stepTimer = 10;
        }
        // Both are needed: the timer holds the last frame until 10 units after the cast. Row 6
        // then holds for another 36.
        if (anim.ended && stepTimer <= 0) {
            SetRow(6, 1, Loop::No);
            stepTimer = 36;
        }
    } else if (anim.row == 6 && stepTimer <= 0) {
        SetReady(0);
    }
}

void FlamingFlamingo::DashStep(float& vx, float dt) {
    if (anim.row == 7) {
        if (anim.ended) {
            SetRow(8, 4, Loop::No, 1.0f);
            // Zero makes the first ball drop as soon as the run begins.
            stepTimer = 0;
        }
        return;
    }
    if (anim.row != 8) return;
    vx = directionFlag ? 15.0f : -15.0f;
    const float dropY = box.y + box.h / 2 - 3;
    // The wall ends the dash with one last ball and a long idle of 38 units.
    if (HitsWall(vx, dt)) {
        anim.frameTime = anim.clock = 1.8f;
        Ball(CentreX(box), dropY, 1, false);
        SetReady(38);
        facing = box.x >= homePoint.x ? 1 : 0;
    }
    if (stepTimer <= 0) {
        Ball(CentreX(box), dropY, 1, false);
        // At 15 a unit this leaves the balls about 34.5 pixels apart.
        stepTimer = 2.3f;
    }
}

void FlamingFlamingo::WhirlwindStep(float& vx, float dt) {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (anim.row == 7) {
        if (anim.ended) SetRow(8, 4, Loop::No, 0.8f);
    } else if (anim.row == 8) {
        // Over the player's centre: the boss's centre moves with its x.
        const float offset = box.w / 2;
        float centre = box.x + offset;
        // The target is read afresh each frame, so it follows a moving player and goes on only
        // once it is overhead.
        if (Approach(vx, centre, CentreX(player->box), 15, dt, 2, facing, directionFlag)) {
            stepTimer = 3;
            SetRow(9, 3, Loop::No, 1.8f);
        }
    } else if (anim.row == 9) {
        if (!anim.ended || stepTimer > 0) return;
        PoolManager* pools = app::StatePools();
        const int x0 = orvik::ToPixels(box.x);
        struct Cast {
            float dy;
            bool sound;
        };
        // The middle one must stay last: lastWhirlwind keeps the final instance of the loop, and
        // the shield lasts as long as that one lives. At y 200 they stand at 168, 232, 136, 264
        // and 200.
        static const Cast kColumn[5] = {{-32, false}, {32, true}, {-64, false}, {64, true}, {0, false}};
        // Stays null when there is no pool; row 10 then ends on its first pass instead of waiting
        // for ever.
        lastWhirlwind = nullptr;
        for (const Cast& cast : kColumn) {
            if (pools == nullptr) break;
            lastWhirlwind =
                pools->AddInstance(FlamingoHuricane(x0, orvik::ToPixels(box.y + cast.dy), this, cast.sound));
        }
        SetRow(10, 1, Loop::No);
        stepTimer = 3;
    } else if (anim.row == 10) {
        // SetReady leaves row 10, and that is what lifts the shield.
        if (lastWhirlwind == nullptr || lastWhirlwind->IsDead()) {
            lastWhirlwind = nullptr;
            SetReady(5);
        }
    }
}

void FlamingFlamingo::RingStep(float& vx, float& vy, float dt) {
    if (anim.row == 7) {
        if (anim.ended) SetRow(8, 4, Loop::Yes, 0.8f);
    } else if (anim.row == 8) {
        if (Approach(vx, box.x, homePoint.x, 15, dt, 2, facing, directionFlag)) {
            SetRow(9, 3, Loop::No, 1.8f);
            stepTimer = 3;
        }
    } else if (anim.row == 9) {
        if (!anim.ended) return;
        // LeapStep left this true after the last ring, so it is cleared before the new balls are
        // made.
        releaseRing = false;
        const float x = CentreX(box) - 20;
        const float y = box.y + box.h / 2 - 20;
        // All six start from the same point and differ only in n.
        for (int n : {-1, -60, -120, -180, -240, -300}) Ball(x, y, n, true);
        stepTimer = 10;
        SetRow(10, 1, Loop::No);
        // Stays off until SetReady, so that the bob does not disturb the fall and the arcs, which
        // set or test the height themselves.
        bobbing = false;
    } else if (anim.row == 10) {
        if (anim.ended && stepTimer <= 0) SetRow(0, 1, Loop::No);
    } else if (anim.row == 0) {
        vy = 6;
        if (PoolManager* pools = app::StatePools())
            Collision::AdjustCollision(vx, vy, dt, this, *pools, GameLevel::CollisionPool, true);
        // The collision call cuts vy to 0 on the ground, and that is the sign of landing.
        if (vy == 0) {
            SetRow(12, 1, Loop::No);
            stepTimer = 3;
        }
    } else if (anim.row == 12) {
        if (stepTimer > 0) return;
        attackKind = WallRun;
        SetRow(7, 2, Loop::Yes);
    }
}

// Follows a parabola over the distance from jumpStart to the middle. It moves the box by vx
// itself, and Update adds vx once more, so the bird covers 8 a unit rather than 4.
bool FlamingFlamingo::Arc(float& vx, float dt, bool keepTop) {
    vx = directionFlag ? -4.0f : 4.0f;
    const float m = std::fabs(jumpStart.x - homePoint.x);
    const float before = box.x - homePoint.x;
    box.x += vx * dt;
    // No width to cross: there already.
    if (m < 1) {
        vx = 0;
        return true;
    }
    // The wall's frame carried the bird on past its start; the arc never dips below it.
    const float z = std::min(std::fabs(box.x - homePoint.x), m);
    // Scaled so that the top is 37 above the start, halfway along. With m at 80, k is 37 / 1600: z
    // of 80 gives 0, z of 40 gives -37, and z of 0 gives 0 again.
    const float k = 37 / ((m / 2) * (m / 2));
    const float arcY = jumpStart.y + k * z * (z - m);
    // Smaller y is higher, so with keepTop the min holds the greatest height reached and the
    // second half of the parabola does not bring it down.
    box.y = keepTop ? std::min(std::min(jumpStart.y, box.y), arcY) : arcY;
    if (std::abs(orvik::ToPixels(box.x - homePoint.x)) <= 3) return true;
    // Reached or passed in this frame (the tail moves as far again): it stops in the middle.
    const float after = box.x + vx * dt - homePoint.x;
    // Compares the sides before this step and after Update's. From 14 right of the middle with dt
    // 2, the step leaves 6 and Update would reach -2, so it is put on the middle and vx cleared to
    // keep it there.
    if ((before <= 0) != (after <= 0) || after == 0) {
        box.x = homePoint.x;
        box.y = keepTop ? std::min(box.y, jumpStart.y - 37) : jumpStart.y - 37;
        vx = 0;
        return true;
    }
    return false;
}

void FlamingFlamingo::WallRunStep(float& vx, float dt) {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (anim.row == 7) {
        if (!anim.ended) return;
        // Set ahead of SetRow, which keeps the current frame time when none is passed.
        anim.frameTime = anim.clock = 0.8f;
        SetRow(8, 4, Loop::No);
        // Runs towards the player's side, left when the centres are level. The side is chosen
        // once, and the run then goes on to the wall.
        directionFlag = !(CentreX(player->box) > CentreX(box));
        facing = directionFlag ? 1 : 0;
    } else if (anim.row == 8) {
        vx = directionFlag ? -9.0f : 9.0f;
        if (!HitsWall(vx, dt)) return;
        SetRow(11, 1, Loop::Yes, 1.8f);
        jumpStart = {box.x, box.y};
        facing = facing == 0 ? 1 : 0;
        // Turned round so that Arc heads back to the middle. The leap keeps this direction and
        // goes on to the opposite wall.
        directionFlag = !directionFlag;
    } else if (anim.row == 11) {
        if (anim.ended) SetRow(1, 4, Loop::No);
    } else if (anim.row == 1) {
        if (!Arc(vx, dt, false)) return;
        SetRow(8, 4, Loop::No, 0.8f);
        attackKind = Leap;
    }
}

void FlamingFlamingo::LeapStep(float& vx, float& vy, float dt) {
    PoolManager* pools = app::StatePools();
    if (anim.row == 8) {
        vx = directionFlag ? -9.0f : 9.0f;
        vy = 6;
        if (pools != nullptr)
            Collision::AdjustCollisionIndependent(vx, vy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
        // Only a wall ends this part, by cutting vx to 0; on reaching the floor first it slides
        // along until then.
        if (vx != 0) return;
        SetRow(0, 1, Loop::No, 1.8f);
        facing = facing == 0 ? 1 : 0;
        directionFlag = !directionFlag;
        stepTimer = 10;
    } else if (anim.row == 0) {
        if (stepTimer > 0) return;
        SetRow(1, 4, Loop::No, 1.4f);
        jumpStart = {box.x, box.y};
    } else if (anim.row == 1) {
        // keepTop leaves it in the air over the middle, where it lets the ring go before it drops.
        if (Arc(vx, dt, true)) SetRow(9, 3, Loop::Yes);
    } else if (anim.row == 9) {
        if (!anim.ended) return;
        SetRow(10, 1, Loop::Yes);
        releaseRing = true;
        stepTimer = 3;
    } else if (anim.row == 10) {
        if (stepTimer > 0) return;
        vy = 6;
        if (pools != nullptr)
            Collision::AdjustCollisionIndependent(vx, vy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
        if (vy != 0) return;
        anim.frameTime = 3.8f;
        SetRow(12, 2, Loop::Yes);
        // Set last, after SetRow has restarted the row: the first dazed frame lasts 4.8, the
        // others 3.8.
        anim.clock = 4.8f;
        comboable = true;
        Sound::PlayOnce("tolvanu:yay4.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    } else if (anim.row == 12 || anim.row == 13) {
        // Four loops of two frames, about 31 units, are the time the finisher has. Row 13 is
        // accepted too, because a carry may have changed the pose.
        if (anim.loopsDone <= 3) return;
        SetRow(1, 4, Loop::No, 1.8f);
        // The opening closes before the climb, so no finisher can start on the way up.
        comboable = false;
        attackKind = ClimbBack;
    }
}
