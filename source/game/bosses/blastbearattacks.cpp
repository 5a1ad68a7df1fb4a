// The jet-pack boss's attacks: the three on the floor, the take-off, the three flights,
// the forced sequence's passes and rush, and the end of every flight.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/bosses/blastbear.h"
#include "game/bosses/blastbomb.h"
#include "game/bosses/lazor.h"
#include "game/enemies/missile.h"
#include "game/player/genericplayer.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"

namespace {

// Pixels per time unit, shared by the flight passes and the rush; the run back starts from it and
// slows down.
constexpr float kJetSpeed = 19;
constexpr int kFlightLength = 288;
// A pass ends with a jump this much further than it flew.
constexpr int kFlightJump = 336;
// Counted from the landing, not from the drop: BlastBomb takes time off its fuse in the BombFuse
// phase alone, so a long fall does not shorten it.
constexpr float kBombFuse = 15.0f;
// A missile pass fires only this near where it began.
constexpr int kMissileReach = 176;
// About three quarters of a turn in radians; y grows downwards, so a heading whose sine is close
// to -1 points up.
constexpr float kStraightUp = 4.71f;
// Units of homing of the passes' missiles.
constexpr float kPassHoming = 11.5f;

// Drops the fraction towards zero: 10.9 gives 10 and -10.9 gives -10.
int Truncated(float value) { return static_cast<int>(value); }

void Effect(int x, int y, const char* sheet, int frames, float frameTime, bool mirrored = false) {
    Particle* particle = ParticleCreator::CreateAnimatedSprite(x, y, 0, 0, sheet, frames, frameTime, 0);
    if (particle != nullptr && mirrored) particle->sprite.SetFlip(SDL_FLIP_HORIZONTAL);
}

}  // namespace

// A missile homing on the current body: the steer, the heading in radians, the straight
// and homing times, flying through blocks; a full pool skips it.
void BlastRara::FireMissile(float x, float y, float heading, float straightTime, float homingTime) {
    SpawnInCurrentState(Missile(Truncated(x), Truncated(y), this, GameLevel::PlayerInstance, {29, 9}, heading,
                                straightTime, homingTime, true));
}

// startX is the launch latch, startY the launches so far.
void BlastRara::BossMissile(float dt) {
    if (actionState == MissileWindUp) {
        SetRow(3, 4, 1.1f, Loop::No);
        startX = 0;
        stateTimer = 1.0f;
        actionState = MissileReady;
        return;
    }
    if (actionState == MissileReady) {
        // The one-unit pause counts down while column 3 shows, not from the start of the wind-up.
        if (animColumn != 3) return;
        if (stateTimer > 0) stateTimer -= dt;
        if (stateTimer > 0) return;
        actionState = MissileLaunch;
        animLoops = 0;
        startX = 0;
        // Row 3 still stands here. When the timer has run out in column 3, startY becomes 1 and
        // row 4 begins, so the first missile flies with startY at 1, not 0.
        startY = 0;
        stateTimer = 2.0f - dt;
        return;
    }
    if (actionState != MissileLaunch) return;
    const bool left = facing == 1;
    // Column 1 can last several updates; the latch makes it one missile for each showing and is
    // cleared when row 4 is started again.
    if (animColumn == 1 && animRow == 4 && startX == 0) {
        startX = 1;
        // The first two lean back, away from the boss's facing; the third flies straight up.
        static const float kHeadings[3][2] = {{4.3175f, 5.1025f}, {3.6633334f, 5.7566667f}, {kStraightUp, kStraightUp}};
        static const float kHoming[3] = {15, 20, 15};
        // Launches 1, 2 and 3 read entries 0, 1 and 2 of both tables; the clamp keeps any other
        // count inside them.
        const int launch = std::min(std::max(startY, 1), 3) - 1;
        FireMissile(box.x + (left ? 10 : 0), box.y, kHeadings[launch][left ? 1 : 0], 5, kHoming[launch]);
        Effect(Truncated(box.x + (left ? 8 : -8)), Truncated(box.y - 26), "tolvanu:blastbear/fx blastbear2.png", 5, 1.0f);
        Effect(Truncated(box.x + (left ? 16 : -12)), Truncated(box.y + 14), "tolvanu:blastbear/fx blastbear5.png", 4,
               1.0f, left);
    }
    if (animColumn == 3 && stateTimer <= 0) {
        // Counts 0, 1 and 2 start row 4 again; column 3 with a count of 3 comes after the third
        // missile and ends the attack. The timer is not set again, so the later launches are paced
        // by the animation.
        if (startY >= 3) {
            Reset();
            return;
        }
        startY += 1;
        startX = 0;
        SetRow(4, 4, 1.3f);
    } else if (stateTimer > 0) {
        stateTimer -= dt;
    }
}

// In the volleys startX counts the volleys and startY is the volley latch.
void BlastRara::BossGroundShoot(float dt) {
    // The shuriken and laser attacks share their wind-up and aim, and the state carries the choice
    // between them. The shurikens go on to three volleys, the laser to a charge, a short pose and
    // the beam.
    const bool left = facing == 1;
    if (actionState == ShurikenWindUp || actionState == LaserWindUp) {
        SetRow(1, 2, 1.1f, Loop::No);
        stateTimer = 1.0f;
        actionState = actionState == ShurikenWindUp ? ShurikenAim : LaserAim;
        Trace();
        startX = 0;
        startY = 0;
        return;
    }
    if (actionState == ShurikenAim || actionState == LaserAim) {
        if (animColumn != 1) return;
        stateTimer -= dt;
        if (stateTimer > 0) return;
        if (actionState == ShurikenAim) {
            stateTimer = 1.6f;
            actionState = ShurikenVolleys;
            Trace();
            return;
        }
        SetRow(14, 6, 0.7f, Loop::No);
        stateTimer = 9.0f;
        actionState = LaserCharge;
        Trace();
        Effect(Truncated(box.x + (left ? -19 : 32)), Truncated(box.y + 3), "tolvanu:blastbear/fx blastbear8.png", 12,
               0.6f);
        return;
    }
    if (actionState == ShurikenVolleys) {
        // Column 1 may last several updates, so startY allows one volley until column 0 clears it.
        // The timer's 1.6 units pass before row 2 is set for the first time.
        if (animColumn == 1 && animRow == 2 && startY == 0 && stateTimer <= 0) {
            startX += 1;
            startY = 1;
            Play("tolvanu:echo2.wav");
            for (float rise : {-3.0f, 0.0f, 3.0f})
                SpawnInCurrentState(Shuriken(box.x + (left ? -6 : 32), box.y, {left ? -14.0f : 14.0f, rise}, this, -1,
                                             true));
        }
        if (animColumn == 0) startY = 0;
        if (animColumn == 4 || stateTimer > 0) {
            stateTimer -= dt;
            if (stateTimer <= 0) {
                // After the opening wait startX is 0 and row 2 starts. Column 4 then restarts it
                // after volleys 1 and 2 and ends the attack after volley 3, at nine shurikens.
                if (startX >= 3) {
                    Reset();
                    return;
                }
                SetRow(2, 5, 1.3f, Loop::No);
            }
        }
        return;
    }
    if (actionState != LaserCharge) return;
    // Set when this same update has switched to row 15. The new timer already has dt taken off,
    // and without the flag the row 15 step would take it off again.
    bool posed = false;
    if (animColumn == 5 && animRow == 14) {
        stateTimer -= dt;
        if (stateTimer <= 0) {
            SetRow(15, 1, 1.1f, Loop::No);
            stateTimer = 1.0f - dt;
            posed = true;
        }
    }
    if (animRow == 15) {
        if (!posed) stateTimer -= dt;
        if (stateTimer <= 0) {
            SetRow(16, 2, 1.1f, Loop::No);
            stateTimer = 12.0f;
            SpawnInCurrentState(Lazor(Truncated(box.x + (left ? -36 : 30)), Truncated(box.y + 7), this, facing, 10.0f));
            // Heard even when the pool had no room for the beam.
            Play("tolvanu:blastbear/blast laser.wav");
            return;
        }
    }
    if (animRow == 16) {
        stateTimer -= dt;
        if (stateTimer <= 0) Reset();
    }
}

// Leads from the warm-up on the ground through the take-off to Hover, in which it does nothing
// more.
void BlastRara::BossFlyStarter(float dt) {
    const bool left = facing == 1;
    if (actionState == WarmUpStart) {
        SetRow(17, 2, 0.3f, Loop::Yes);
        // The warm-up ends on a count of nine loops, so a count left from an earlier animation
        // would cut it short.
        animLoops = 0;
        actionState = WarmUp;
        return;
    }
    if (actionState == WarmUp) {
        if (animColumn == 1 && animLoops >= 9) actionState = TakeoffStart;
        return;
    }
    if (actionState == TakeoffStart) {
        SetRow(6, 2, 0.8f, Loop::No);
        actionState = TakeOff;
        stateTimer = 5.0f;
        takeoffX = Truncated(box.x);
        takeoffY = Truncated(box.y);
        shotFired = false;
        // The point 32 behind the boss and 32 above it.
        targetX = Truncated(box.x + (left ? 32 : -32));
        targetY = Truncated(box.y - 32);
        Trace();
        return;
    }
    // Passes in column 1 of row 6 and, once row 7 is set, in any column. The five-unit delay
    // therefore runs down while column 1 shows, before row 7 begins.
    if (actionState != TakeOff || (animColumn != 1 && animRow != 7)) return;
    if (stateTimer > 0) {
        stateTimer -= dt;
        return;
    }
    // Here shotFired marks that row 7 and its effect have begun, so that they start once for each
    // take-off.
    if (!shotFired) {
        shotFired = true;
        SetRow(7, 3, 1.3f, Loop::No);
        Effect(Truncated(box.x + (left ? -6 : -8)), Truncated(box.y + 16), "tolvanu:blastbear/fx blastbear3.png", 5,
               1.0f);
    }
    if (animColumn == 0) {
        stateTimer -= dt;
        return;
    }
    // The rise passes through walls.
    const double dx = static_cast<double>(targetX) - box.x;
    const double dy = static_cast<double>(targetY) - box.y;
    const double a = std::atan2(dy, dx);
    // The angle is taken anew from the current position, and the axes have different speeds. At
    // the start dx is about 32 either way and dy about -32, giving a vy near -9.2 and a vx near
    // 6.4 in size, so the height closes faster than the side distance.
    vy = static_cast<float>(std::sin(a) * 13);
    vx = static_cast<float>(std::cos(a) * 9);
    stateTimer -= dt;
    // Reaching the height is enough to end the rise: the side distance still left is closed by
    // putting the box on the target.
    if (static_cast<float>(targetY) >= box.y || std::sqrt(dx * dx + dy * dy) <= 0.1) {
        box.x = static_cast<float>(targetX);
        box.y = static_cast<float>(targetY);
        vx = vy = 0;
        actionState = Hover;
        Trace();
        SetRow(8, 1, 0.6f, Loop::No);
        stateTimer = 4.0f - dt;
        return;
    }
    stateTimer -= dt;
}

// One update of a pass, true on the update that ends it. The caller must have put the pass's
// origin in startX. Facing left from 400, the pass ends at 112 or less, and the box is then put at
// 64, facing right.
bool BlastRara::FlyAcross() {
    vx = Forward(kJetSpeed);
    if (std::abs(Truncated(static_cast<float>(startX) - box.x)) < kFlightLength) return false;
    box.x = static_cast<float>(facing == 1 ? startX - kFlightJump : startX + kFlightJump);
    // The jump is the frame's move.
    vx = 0;
    // Turned after the jump, because the jump's direction is read from the old facing.
    Turn();
    return true;
}

// Drops one bomb for each showing of column 1; any other column arms the latch again.
void BlastRara::DropBomb() {
    if (animColumn != 1) {
        shotFired = false;
        return;
    }
    if (shotFired) return;
    Play("tolvanu:echo2.wav");
    // The bomb gets pointers to the boss's own two sheets, so both must stay in place for as long
    // as the bomb may draw.
    SpawnInCurrentState(BlastBomb(Truncated(box.x + (facing == 1 ? -6 : 16)), Truncated(box.y), this, kBombFuse,
                                  &bombSheet, &columnSheet));
    shotFired = true;
}

void BlastRara::BossFlyShoot(float) {
    if (actionState == BombingRunStart) {
        SetRow(10, 2, 1.0f, Loop::Yes);
        actionState = BombingRun;
        Trace();
        startX = Truncated(box.x);
        Play("tolvanu:jetgo.wav");
        shotFired = false;
        return;
    }
    if (actionState != BombingRun) return;
    if (FlyAcross()) {
        // This landing hovers a while before it glides down.
        stateTimer = 10.0f;
        TerminateFly();
    }
    DropBomb();
}

// Serves the plain dash, a single pass without weapons, and the forced sequence, which drops bombs
// on its first pass and fires missiles on the way back.
void BlastRara::BossFlyDash(float) {
    if (actionState == FlyDashStart || actionState == ForcedDashStart) {
        SetRow(9, 2, 1.0f, Loop::Yes);
        Play("tolvanu:jetgo.wav");
        actionState = actionState == FlyDashStart ? FlyDash : ForcedBombPass;
        Trace();
        LightJet();
        shotCounter = 0;
        startX = Truncated(box.x);
        return;
    }
    if (actionState != FlyDash && actionState != ForcedBombPass && actionState != ForcedMissilePass) return;
    if (FlyAcross()) {
        if (actionState == ForcedBombPass) {
            actionState = ForcedMissilePass;
            Trace();
            // 96 ahead of the boss: the second pass runs 384.
            startX = Truncated(facing == 1 ? box.x - 96 : box.x + 96);
            LightJet();
        } else {
            // This leaves the pass states, so neither weapon branch further down runs in the
            // landing's first update.
            TerminateFly();
        }
    }
    if (actionState == ForcedBombPass) {
        // The pass was started in row 9, so the bombing row is put in its place on each update.
        animRow = 10;
        DropBomb();
    } else if (actionState == ForcedMissilePass) {
        if (animColumn != 1) {
            shotFired = false;
            return;
        }
        shotCounter += 1;
        animRow = 9;
        const int fromStart = Truncated(box.x - static_cast<float>(startX));
        // The counter runs on over the showings of column 1. If each lasted two updates, they
        // would count 1 and 2, then 3 and 4, then 5 and 6, with missiles on 3 and 6 and none in
        // the first showing.
        if (!shotFired && shotCounter % 3 == 0 && fromStart >= -kMissileReach && fromStart <= kMissileReach) {
            FireMissile(box.x + (facing == 1 ? 16 : 0), box.y, kStraightUp, 1, kPassHoming);
            shotFired = true;
        }
    }
}

void BlastRara::BossFlyMissile(float) {
    if (actionState == MissileRunStart) {
        SetRow(9, 2, 1.0f, Loop::Yes);
        actionState = MissileRun;
        Trace();
        Play("tolvanu:jetgo.wav");
        shotFired = false;
        startX = Truncated(box.x);
        shotCounter = 0;
        LightJet();
        return;
    }
    if (actionState != MissileRun) return;
    // The landing glides down at once.
    if (FlyAcross()) TerminateFly();
    if (animColumn != 1) {
        shotFired = false;
        return;
    }
    shotCounter += 1;
    const int fromStart = Truncated(box.x - static_cast<float>(startX));
    // Fires on even counts, at most once for each showing of column 1. Of a pass's 288 pixels the
    // first 176 can see a launch; the rest are flown without one.
    if (!shotFired && shotCounter % 2 == 0 && fromStart >= -kMissileReach && fromStart <= kMissileReach) {
        FireMissile(box.x + (facing == 1 ? 16 : 0), box.y, kStraightUp, 1, kPassHoming);
        shotFired = true;
    }
}

void BlastRara::TerminateFly() {
    // The kind of landing is read from the state it replaces, so this must come before anything
    // else changes actionState. The glide's origin is stored after it.
    actionState = actionState == ForcedMissilePass ? ForcedLanding : Landing;
    Trace();
    startX = Truncated(box.x);
    startY = Truncated(box.y);
    SetRow(9, 2, 1.1f, Loop::Yes);
    LightJet();
}

void BlastRara::BossGroundDash(float dt) {
    if (actionState == RushStart) {
        SetRow(5, 2, 1.1f, Loop::No);
        Play("tolvanu:jetgo.wav");
        actionState = RushWindUp;
        Trace();
        // With nothing to wait for, the first update that finds column 1 starts the rush.
        stateTimer = 0;
        return;
    }
    if (actionState == RushWindUp) {
        if (animColumn != 1) return;
        stateTimer -= dt;
        if (stateTimer > 0) return;
        animLoop = true;
        animRow = 9;
        animColumn = 0;
        frameCount = 2;
        Play("tolvanu:jetgo.wav");
        actionState = RushOut;
        Trace();
        startX = Truncated(box.x);
        LightJet();
        smokeSprite = 3;
        return;
    }
    if (actionState == RushOut) {
        vx = Forward(kJetSpeed);
        if (std::abs(Truncated(static_cast<float>(startX) - box.x)) < kRushLength) return;
        actionState = RushBack;
        Trace();
        // The origin moves to the turning point, so the run back measures its distance from there.
        startX = Truncated(box.x);
        Turn();
        vx = 0;
        return;
    }
    if (actionState != RushBack) return;
    const int c = std::abs(Truncated(static_cast<float>(startX) - box.x));
    // Slows evenly with the distance: 19 at 0, 15 at 59 and 7 at 177. It would turn negative from
    // 281 on, so kStationGap has to stay below that for the boss to arrive. Without the cast the
    // division would give 0 up to 176.
    const float speed = kJetSpeed - (static_cast<float>(c) / 177) * 12;
    vx = Forward(speed);
    // A run to the left has no flame from its first frame.
    if (vx <= 15) effectSprite = 0;
    if (c < kStationGap) return;
    actionState = Crashed;
    Trace();
    SetRow(13, 2, 5.0f);
    stateTimer = 20.0f;
    // Opens the boss to the player's finisher: Boss::Is answers 1337 with true while this is set.
    comboable = true;
    effectSprite = 0;
    drawOffsetX = -8;
    // The box loses 8 on its left and keeps its right edge: x 100 with width 32 becomes x 108 with
    // width 24, both ending at 132.
    box.w -= 8;
    box.x += 8;
    Play("tolvanu:yay4.wav");
}
