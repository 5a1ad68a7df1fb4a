// The mole's frame loop: the wait, the drop and the health fill, the combo hold, the
// attack decision and its five attacks, damage and drawing.
#include "game/bosses/moleninja.h"

#include <algorithm>
#include <cmath>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "core/screenmanager.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace {

constexpr float kWakeReach = 100;
constexpr float kArcHeight = 52;
constexpr float kArcSpeed = 12;
constexpr float kDashTop = 12;
constexpr float kThrowSpeed = 14;
constexpr float kAimedSpeed = 12;
constexpr float kBoomerangWait = 50;
constexpr float kRecoveryTime = 6.0f;
constexpr int kStrikeDamage = 5;

float Distance(double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

void Shake(float ax, float ay, float interval, float duration) {
    ScreenManager::GetInstance()->Shake(ax, ay, interval, duration);
}

}  // namespace

MoleNinja::MoleNinja() {
    OBJ_REGISTER(MoleNinja);
    actionState = Unused;
    dropOffset = 0;
}

// The body cell is 32 tall and the box covers its lower half, so (x, y) is the top left corner of
// the cell and the box lies 16 lower.
MoleNinja::MoleNinja(float x, float y) : home{x, y + 16}, attackChooser(5) {
    OBJ_REGISTER(MoleNinja);
    box = {x, y + 16, 16, 16};
    solid = false;
    hp = 1;
    status = StatusWaiting;
    bodySprite = StateSheet("tolvanu:moleninja.png");
    fxSprite = StateSheet("tolvanu:fx moleboss.png");
    warningSprite = StateSheet("tolvanu:warning.png");
}

// Starts a row at column 0. A count of 0 holds column 0, because Update wraps at once; a count of
// -1, set directly by the boomerang throw, freezes whatever column is showing. The time also paces
// the effect sheet, which reloads its clock from frameTime.
void MoleNinja::Pose(int row, int frames, float time) {
    animRow = row;
    animColumn = 0;
    frameCount = frames;
    frameTime = frameClock = time;
}

// A combo stops everything else here, the clocks included. Otherwise the animation moves first, so
// that Step sees the new column, then Step sets the speeds, Collide trims them and the box moves
// by what is left.
void MoleNinja::Update(float dt) {
    if (GameLevel::PlayerInstance == nullptr) return;
    if (GenericPlayer::Combo != 0) {
        ComboHold(dt);
        return;
    }
    fxClock -= dt;
    if (fxClock <= 0 && fxVisible) {
        fxClock = frameTime;
        fxColumn += 1;
        if (fxColumn >= fxFrames) fxColumn = 0;
    }
    frameClock -= dt;
    if (frameClock <= 0 && frameCount >= 0) {
        frameClock = frameTime;
        animColumn = animColumn + 1 < frameCount ? animColumn + 1 : 0;
    }
    // Falling is the default: a state that should hang or run level has to clear vy itself.
    Motion motion{0, fallSpeed};
    // False means that an arc has placed the box itself, so neither collision nor movement may
    // follow in this frame.
    if (!Step(dt, motion)) return;
    Collide(dt, motion);
    status = actionState;
    box.x += motion.vx * dt;
    box.y += motion.vy * dt;
}

// Works on the caller's motion: Dash and DiveFall take a speed that comes back as zero for a wall
// or the floor. Without pools the motion stays as it was.
void MoleNinja::Collide(float dt, Motion& motion) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    Collision::AdjustCollision(motion.vx, motion.vy, dt, this, *pools, GameLevel::CollisionPool, true);
}

// Any finisher holds the mole; only its own carries it. Past step 5 the finisher is
// ending (or the refill runs): the camera goes back to the arena and the recovery waits.
void MoleNinja::ComboHold(float dt) {
    // The carried mole moves by the finisher's speed without a collision test. Clearing stepLatch
    // lets Recover play its pose later.
    if (GenericPlayer::CStatus.carrySpeed != 0 && GenericPlayer::CStatus.target == this) {
        box.y += GenericPlayer::CStatus.carrySpeed * dt;
        comboable = false;
        stepLatch = false;
        Pose(10, 0, 1.1f);
    }
    if (GenericPlayer::Combo == 7) {
        Camera::MyFollowPos = cameraRect;
        Camera::Follow(&Camera::MyFollowPos, true);
    }
    // This runs on each frame past step 5 and rewinds the timer, so the 6 units of recovery count
    // from the moment Combo is back at 0. Whatever attack was under way is dropped.
    if (GenericPlayer::Combo > 5) {
        Camera::MyFollowPos = cameraRect;
        Pose(0, 0, 1.1f);
        actionState = ComboRecovery;
        stateTimer = kRecoveryTime;
        Camera::Follow(&Camera::MyFollowPos, true);
    }
}

// One case per state. Each attack runs from MoleIdle through its wind-up and back to MoleIdle; the
// dive takes the long way, through hover, impact and taunt into the spin and its dash. False is
// returned by the four arc states alone.
bool MoleNinja::Step(float dt, Motion& motion) {
    switch (actionState) {
        case MoleWaiting: Wait(); break;
        case MoleDropping: Drop(dt); break;
        case MoleFillingHealth:
            if (stateTimer <= 0) {
                // Adding the step instead of setting it keeps the overshoot of a long frame, so
                // the fill keeps its pace.
                stateTimer += kFillStep;
                if (FillHealth(Voice::Plain)) {
                    actionState = MoleIdle;
                    stateTimer = 1.0f;
                }
            }
            stateTimer -= dt;
            break;
        case MoleIdle:
            if (stateTimer <= 0) DecideAttack();
            stateTimer -= dt;
            break;
        case HopWindUp:
        case LeapWindUp:
        case DiveWindUp:
            stateTimer -= dt;
            if (stateTimer <= 0)
                StartArc(actionState == HopWindUp ? HopArc : actionState == LeapWindUp ? LeapRise : DiveLeap);
            break;
        case HopArc:
            // The callback gets the distance left, half the span and this frame's step. The mole
            // shows the rising row until half way and the falling row after it.
            FlyArc(dt, [this](float r, float h, float step) {
                animRow = r <= h ? 3 : 2;
                if (r > 2 && r > step) return false;
                LandFromArc(2.0f);
                return true;
            });
            return false;
        case MoleLanding:
            if (stateTimer <= 0) {
                actionState = MoleIdle;
                stateTimer = 1.0f;
                Pose(0, 0, 0);
                Turn();
            }
            stateTimer -= dt;
            break;
        case BoomerangWindUp:
            stateTimer -= dt;
            // The throw waits for the row to wrap as well as for the timer. Five frames of 1.2
            // take 6 units, so the 3 units run out in mid row and the throw starts at about 6.
            if (stateTimer <= 0 && animColumn == 0) {
                actionState = BoomerangThrow;
                Pose(6, 3, 1.0f);
            }
            break;
        case BoomerangThrow:
            stateTimer -= dt;
            if (animColumn == 1 && !strikeDone) ThrowBoomerang();
            if (animColumn == 2) {
                // A count of 0 would jump back to column 0; -1 keeps the open hand of column 2
                // while the blade is out.
                frameCount = -1;
                frameTime = frameClock = 0;
            }
            // The timer is already spent when this state begins, so strikeDone is what holds the
            // mole here until it has thrown.
            if (strikeDone && stateTimer <= 0) {
                actionState = MoleIdle;
                stateTimer = 1.0f;
                animColumn = 0;
                animRow = 0;
            }
            break;
        case SpinWindUp:
            stateTimer -= dt;
            if (stateTimer <= 0) {
                // From DecideAttack the row has 4 frames of 1.2, so the change comes at the wrap,
                // about 4.8 units in. StartSpin enters with column 0 and a timer of 0 and passes
                // on the next frame.
                if (animRow == 8 && animColumn == 0) {
                    PlaySound("tolvanu:spin2.wav");
                    Pose(9, 2, 1.0f);
                    stateTimer = 1.0f;
                    fxRow = 1;
                    fxColumn = 0;
                    fxFrames = 2;
                    fxVisible = true;
                } else if (animRow == 9) {
                    actionState = SpinDash;
                    // From here stateTimer is no longer a countdown: Dash uses it as the speed,
                    // starting from 1.
                    stateTimer = 1.0f;
                    // Off the floor, which the dash would otherwise touch.
                    box.y -= 1;
                }
            }
            break;
        case SpinDash: Dash(dt, motion); break;
        case LeapRise:
            FlyArc(dt, [this](float r, float h, float step) {
                animRow = 2;
                // r - h is the way left to the top of the arc. Less than 3 counts as there, and so
                // does a distance that this frame's step would cover.
                if (std::abs(std::trunc(r - h)) > 2 && r - h > step) return false;
                actionState = LeapAim;
                stateTimer = 1.2f;
                Pose(7, 4, 1.0f);
                return true;
            });
            return false;
        case LeapAim:
            stateTimer -= dt;
            motion.vy = 0;
            // The timer is out after 1.2, in column 1, so the throw comes when the four frames
            // wrap, at about 4 units.
            if (animColumn == 0 && stateTimer <= 0) ThrowAimed();
            break;
        case LeapFall:
            // StartArc is not called again, so the mole goes on along the second half of the arc
            // it left at the top.
            FlyArc(dt, [this](float r, float, float step) {
                animRow = 3;
                if (std::abs(std::trunc(r)) > 2 && r > step) return false;
                LandFromArc(1.2f);
                return true;
            });
            return false;
        case DiveLeap:
            FlyArc(dt, [this](float r, float, float step) {
                animRow = 2;
                const float over = box.x - GameLevel::PlayerInstance->box.x;
                const bool towards = heading != 0 ? over > 0 : over < 0;
                // The left edges are compared. With the mole at 100 heading left, the player at 90
                // and a step of 12, the 10 between them would be passed in this frame, so the leap
                // stops here.
                const bool abovePlayer = std::abs(std::trunc(over)) <= 2 || (towards && std::abs(over) <= step);
                // A player behind the mole is never passed: the leap stops at the far end.
                const bool atEnd = r <= 2 || r <= step;
                if (!abovePlayer && !atEnd) return false;
                if (!abovePlayer) {
                    box.x = arcTarget.x;
                    box.y = arcBaseY;
                }
                actionState = DiveHover;
                stateTimer = 5.2f;
                Pose(3, 0, 1.0f);
                return true;
            });
            return false;
        case DiveHover: DiveFall(dt, motion); break;
        case DiveImpact:
            stateTimer -= dt;
            if (stateTimer <= 0) {
                if (animRow == 4) {
                    // The combo window opens here and lasts until Taunt clears it: 4.9 units in
                    // this state and 2 more in the next.
                    comboable = true;
                    PlaySound("tolvanu:yay4.wav");
                    stateTimer = 4.9f;
                    Pose(5, 5, 1.0f);
                    heading = GameLevel::PlayerInstance->box.x <= box.x ? 1 : 0;
                } else if (animRow == 5) {
                    actionState = TauntSlash;
                    animRow = 5;
                    animColumn = 4;
                    stateTimer = 2.0f;
                    // Much longer than the 2 units of the timer, so column 4 stands still until
                    // Taunt changes the pose.
                    frameTime = frameClock = 100;
                }
            }
            break;
        case TauntSlash: Taunt(dt); break;
        case ComboRecovery: Recover(dt); break;
        default: break;
    }
    return true;
}

void MoleNinja::Wait() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    // The distance runs from centre to centre. The player may be used unchecked here, because
    // Update has already returned without one.
    const float d = Distance(player->box.x + player->box.w / 2.0, player->box.y + player->box.h / 2.0,
                             box.x + box.w / 2.0, box.y + box.h / 2.0);
    if (d > kWakeReach) return;
    player->inputLocked = true;
    player->facing = 0;
    actionState = MoleDropping;
    stateTimer = 20;
}

void MoleNinja::Drop(float dt) {
    // dropOffset shifts the drawn body only; the box is on its spot from the start.
    if (dropOffset < 0) {
        dropOffset += dropSpeed * dt;
        dropSpeed = std::max(dropSpeed + 0.5f * dt, 7.0f);
        stepLatch = true;
        if (dropOffset >= 0) {
            dropOffset = 0;
            stepLatch = false;
            PlaySound("tolvanu:phat.wav");
            Shake(0.1f, 2.0f, 0.2f, 2.0f);
        }
    }
    // The clamp to exactly 0 above makes this comparison work. The fill needs both the landing and
    // the end of the 20 units set in Wait.
    if (dropOffset == 0 && stateTimer <= 0) {
        actionState = MoleFillingHealth;
        // The rectangle is kept because ComboHold sends the camera back to it after a finisher.
        cameraRect = {box.x - 64, box.y - 32, 16, 16};
        Camera::speed = 4.0f;
        Camera::MyFollowPos = cameraRect;
        Camera::Follow(&Camera::MyFollowPos, true);
        GameLevel::CanFollowBackOnCombo = false;
        GameLevel::PlayerInstance->cameraControl = false;
    }
    stateTimer -= dt;
}

void MoleNinja::DecideAttack() {
    // Arms the one strike of the coming attack: the boomerang throw and the slash each set
    // strikeDone so as not to repeat on later frames of the same column.
    strikeDone = false;
    fxVisible = false;
    fxOffsetX = 0;
    switch (attackChooser.Generate()) {
        case 0:
            actionState = SpinWindUp;
            Pose(8, 4, 1.2f);
            stateTimer = 1.3f;
            break;
        case 1:
            // Dive, leap and hop all show row 1 for 3 units, so they look alike until the arc is
            // under way.
            actionState = DiveWindUp;
            animRow = 1;
            stateTimer = 3.0f;
            break;
        case 2:
            actionState = LeapWindUp;
            animRow = 1;
            stateTimer = 3.0f;
            break;
        case 3:
            actionState = BoomerangWindUp;
            Pose(5, 5, 1.2f);
            stateTimer = 3.0f;
            break;
        default:
            actionState = HopWindUp;
            animRow = 1;
            stateTimer = 3.0f;
            break;
    }
}

// Fixes both ends of the arc at the present height. FlyArc works from these values on each frame,
// so they must stay unchanged until the landing.
void MoleNinja::StartArc(int arcState) {
    Pose(2, 0, 1.1f);
    arcStart = {box.x, box.y};
    arcTarget = {EndAhead(), box.y};
    arcBaseY = box.y;
    actionState = arcState;
}

// 12 a unit towards the target along a parabola 52 high half way; walls are not met.
// A frame whose step reaches or passes the arrival counts as arriving, so that no frame
// time carries the mole past its target.
template <class Arrived>
bool MoleNinja::FlyArc(float dt, Arrived arrived) {
    // The lower bound of 1 keeps the division for lift away from zero when start and target
    // coincide.
    const float span = std::max(1.0f, Distance(arcStart.x, arcStart.y, arcTarget.x, arcTarget.y));
    const float half = span / 2;
    const float lift = kArcHeight / (half * half);
    // Measured from the base height, not from box.y, so r is the level distance left and the
    // height of the arc does not lengthen it.
    const float r = std::max(1.0f, Distance(box.x, arcBaseY, arcTarget.x, arcTarget.y));
    const float vx = heading != 0 ? -kArcSpeed : kArcSpeed;
    // Asked before the move: on arrival the callback has already set the next state, and a further
    // step would spoil the place it chose.
    if (arrived(r, half, kArcSpeed * dt)) return true;
    box.x += vx * dt;
    // With a span of 104, lift is 52 / 2704. At r = 52 the mole is 52 above the base, at r = 26 it
    // is 39 above, and at either end it is at 0.
    box.y = arcBaseY + lift * r * (r - span);
    return false;
}

void MoleNinja::LandFromArc(float timer) {
    Pose(4, 2, 1.0f);
    // Arrival is accepted a little short of the end, so the box is put exactly on it and back at
    // the starting height.
    box.x = EndAhead();
    box.y = arcStart.y;
    actionState = MoleLanding;
    stateTimer = timer;
}

void MoleNinja::StartSpin() {
    actionState = SpinWindUp;
    fxOffsetX = 0;
    Pose(8, 2, 1.2f);
    stateTimer = 0;
    Turn();
}

void MoleNinja::Dash(float dt, Motion& motion) {
    // The speed grows by 1 a unit from 1 and reaches its top of 12 after 11 units.
    stateTimer = std::min(stateTimer + dt, kDashTop);
    motion.vx = heading != 0 ? -stateTimer : stateTimer;
    motion.vy = 0;
    Collide(dt, motion);
    StrikePlayer({box.x - 8, box.y, 32, 16});
    // Only Collide can have made the speed zero, so the dash goes on until something stops it;
    // after that stateTimer is a countdown again.
    if (motion.vx != 0) return;
    animColumn = 0;
    animRow = 0;
    frameCount = 0;
    stateTimer = 1.0f;
    actionState = MoleIdle;
    fxVisible = false;
    Turn();
}

void MoleNinja::StrikePlayer(GenericRect<float> reach) {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && !player->IsDead() && Collision::Overlaps(player->box, reach))
        player->NotifyDamage(this, kStrikeDamage);
}

// A full pool refuses the blade: nothing comes back, and the wait runs its 50.
void MoleNinja::ThrowBoomerang() {
    strikeDone = true;
    const bool left = heading == 1;
    const GenericPoint<float> velocity{left ? -kThrowSpeed : kThrowSpeed, 0};
    const int turnBack = orvik::ToPixels(left ? box.x - kArenaWidth : box.x + kArenaWidth);
    SpawnInCurrentState(Shuriken(box.x, box.y, velocity, this, turnBack, false));
    // The longest wait for the blade: NotifyCollision cuts it to 0 when a shuriken touches the
    // mole.
    stateTimer = kBoomerangWait;
}

void MoleNinja::ThrowAimed() {
    const GenericRect<float>& target = GameLevel::PlayerInstance->box;
    const double angle = std::atan2(target.y + target.h / 2.0 - (box.y + box.h / 2.0),
                                    target.x + target.w / 2.0 - (box.x + box.w / 2.0));
    const GenericPoint<float> velocity{static_cast<float>(kAimedSpeed * std::cos(angle)),
                                       static_cast<float>(kAimedSpeed * std::sin(angle))};
    // The fall follows whether or not the blade found room in the pool.
    SpawnInCurrentState(Shuriken(box.x, box.y, velocity, this, -1, true));
    Pose(3, 0, 1.0f);
    actionState = LeapFall;
}

void MoleNinja::DiveFall(float dt, Motion& motion) {
    stateTimer -= dt;
    // It hangs over the dog until the timer is out: the warning before the fall.
    if (stateTimer > 0) {
        motion.vy = 0;
        return;
    }
    // A trial fall on a copy: a vy of zero means the floor is reached. While it is not, Update
    // moves the mole with the untouched motion.
    Motion fall{0, fallSpeed};
    Collide(dt, fall);
    if (fall.vy != 0) return;
    Shake(0.1f, 2.0f, 1.0f, 3.0f);
    Pose(4, 2, 1.0f);
    stateTimer = 2.1f;
    actionState = DiveImpact;
}

// The row marks the phase: row 5 holds the taunt, row 6 slashes, and row 0 stands for 10 units
// before the spin. Row 6 ends by its column, not by the timer.
void MoleNinja::Taunt(float dt) {
    stateTimer -= dt;
    if (animRow == 5) {
        if (stateTimer > 0) return;
        Pose(6, 4, 1.0f);
        stateTimer = 4.0f;
        comboable = false;
    } else if (animRow == 6) {
        if (animColumn == 1 && !strikeDone) Slash();
        if (animColumn == 3) {
            Pose(0, 0, 1.2f);
            stateTimer = 10.0f;
        }
    } else if (animRow == 0) {
        fxVisible = false;
        if (stateTimer <= 0) StartSpin();
    }
}

void MoleNinja::Slash() {
    strikeDone = true;
    fxClock = frameTime;
    fxRow = 0;
    fxColumn = 0;
    fxFrames = 3;
    fxVisible = true;
    // The same offset moves the drawn slash and its reach. For a box at 100 the reach is 100 to
    // 132 facing right and 86 to 118 facing left.
    fxOffsetX = heading == 0 ? 8 : -6;
    StrikePlayer({box.x - 8 + fxOffsetX, box.y, 32, 16});
}

// The recovery pose plays once, then the mole stands until the spin.
void MoleNinja::Recover(float dt) {
    stateTimer -= dt;
    // The timer is tested first, so the spin starts when it is out, whatever frame the pose shows.
    if (stateTimer <= 0) {
        StartSpin();
    } else if (animRow == 0 && !stepLatch) {
        Pose(4, 3, 3.2f);
    } else if (animColumn == 2) {
        stepLatch = true;
        Pose(0, 0, 1.2f);
    }
}

void MoleNinja::NotifyCollision(GameObject* other) {
    // A shuriken counts as caught in the throwing state alone; in other states the touch changes
    // nothing.
    if (other == nullptr || actionState != BoomerangThrow || !other->Is(Types::Get<Shuriken>())) return;
    stateTimer = 0;
    fxVisible = false;
}

void MoleNinja::NotifyDamage(GameObject*, int amount) {
    if (TakeHit(amount, actionState == SpinDash, Voice::Plain) == Hit::Fatal) SpawnRemains();
}

// Two small halves of the remains sheet's mole row, bursting as they fly.
void MoleNinja::SpawnRemains() {
    SpawnPieces({{2, {3, -3}, 1, 0}, {-4, {-3, -3}, 0, 0}}, -10, 2, false);
}

void MoleNinja::Render() {
    const int cx = Camera::pos.x;
    const int cy = Camera::pos.y;
    const SDL_RendererFlip flip = heading != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    bodySprite.SetFlip(flip);
    fxSprite.SetFlip(flip);
    if (bodySprite.IsLoaded()) {
        bodySprite.SetClip(animColumn * 16, animRow * 32, 16, 32);
        bodySprite.Render(GenericPoint<int>(orvik::ToPixels(box.x - cx), orvik::ToPixels(box.y - cy + dropOffset - 16)),
                          0);
    }
    if (fxVisible && fxSprite.IsLoaded()) {
        fxSprite.SetClip(fxColumn * 32, fxRow * 32, 32, 32);
        // The 32 wide effect cell starts 8 to the left, which centres it on the 16 wide body
        // before the slash offset is added.
        fxSprite.Render(
            GenericPoint<int>(orvik::ToPixels(box.x - cx - 8 + fxOffsetX), orvik::ToPixels(box.y - cy - 16)), 0);
    }
    GenericPlayer* player = GameLevel::PlayerInstance;
    // From here on the warning sign is drawn, above the player and not the mole, for as long as a
    // combo can be started.
    if (!comboable || player == nullptr || !warningSprite.IsLoaded()) return;
    warningSprite.SetFlip(player->facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    warningSprite.Render(orvik::ToPixels(player->box.x - cx), orvik::ToPixels(player->box.y - cy - 16), 0);
}

void levelcatalog::ProvideMoleNinja() {
    ProvideClass("MoleNinja", [](const SpawnArgs& a) { return MoleNinja(a.x, a.y); });
}
