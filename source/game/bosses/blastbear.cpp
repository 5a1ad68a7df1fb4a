// The jet-pack boss's frame loop: the intro, the attack decision, the hover, the landing,
// the crash and the return home, damage and drawing. Its attacks are in
// blastbearattacks.cpp.
#include "game/bosses/blastbear.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "core/saturate.h"
#include "game/blocks/collisionblock.h"
#include "game/bosses/blastbomb.h"
#include "game/bosses/bossdebugger.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"

namespace {

constexpr float kDescentSpeed = 8;
constexpr float kGlideSpeed = 12;
constexpr float kJetSpeed = 19;
// The arena wall's fixed world rows, whatever the boss's height.
constexpr int kWallTop = 128;
constexpr int kWallBottom = 352;
constexpr int kWallBehindTrigger = 176;
// The crash narrows the box from the left; the picture stays.
constexpr float kCrashNarrowing = 8;
constexpr float kBoxWidth = 22;

}  // namespace

BlastRara::BlastRara() { OBJ_REGISTER(BlastRara); }

BlastRara::BlastRara(float x, float y) : groundChooser(3), airChooser(3), home{x, y} {
    OBJ_REGISTER(BlastRara);
    box = {x, y, kBoxWidth, 28};
    solid = false;
    hp = 1;
    status = StatusWaiting;
    facing = 1;
    bodySprite = StateSheet("tolvanu:blastbear/blastbear.png");
    effectSprites[0] = StateSheet("tolvanu:blastbear/fx blastbear1.png");
    effectSprites[1] = StateSheet("tolvanu:blastbear/fx blastbear2.png");
    effectSprites[2] = StateSheet("tolvanu:fumacinha_moto.png");
    effectSprites[3] = StateSheet("tolvanu:blastbear/fx blastbear4.png");
    warningSprite = StateSheet("tolvanu:warning.png");
    bombSheet = StateSheet(BlastBomb::kLandingSheet);
    columnSheet = StateSheet(BlastBomb::kColumnSheet);
    // Cached now, so that the first laser does not load it mid-fight.
    if (GenericState* state = Game::GetCurrentState())
        state->assetManager.makeSound(false, "tolvanu:blastbear/blast laser.wav");
}

void BlastRara::SetRow(int row, int frames, float time, Loop loop) {
    animRow = row;
    animColumn = 0;
    frameCount = frames;
    frameTime = time;
    frameClock = time;
    if (loop != Loop::Keep) animLoop = loop == Loop::Yes;
}

void BlastRara::Trace() { BossDebugger::g_bossdbg.AddState(""); }

void BlastRara::Update(float dt) {
    if (GameLevel::PlayerInstance == nullptr) return;
    if (HoldForCombo(dt)) return;
    StepAnimation(dt);
    vx = vy = 0;
    RunState(dt);
    status = actionState;
    box.x += vx * dt;
    box.y += vy * dt;
}

// The finisher (or the player's refill, Combo 9) holds the boss whoever its target is.
bool BlastRara::HoldForCombo(float dt) {
    if (GenericPlayer::Combo == 0) return false;
    const ComboStatus& combo = GenericPlayer::CStatus;
    if (combo.carrySpeed != 0 && combo.target == this) {
        box.y += combo.carrySpeed * dt;
        if (comboable) UndoCrashShape();
        comboable = false;
        SetRow(11, 0, 1.1f);
    }
    if (GenericPlayer::Combo > 5) {
        SetRow(13, 2, 5.0f);
        stateTimer = 5.0f;
    }
    return true;
}

// A row without looping holds its last column, asking again every frame.
void BlastRara::StepAnimation(float dt) {
    if (frameClock <= 0) {
        frameClock = frameTime;
        if (effectFrames > 0) effectColumn = (effectColumn + 1) % effectFrames;
        const int previous = animColumn;
        animColumn += 1;
        if (animColumn >= frameCount) {
            if (animLoop) {
                animColumn = 0;
                animLoops += 1;
            } else {
                animColumn = previous;
                frameClock = 0;
            }
        }
    }
    frameClock -= dt;
}

void BlastRara::RunState(float dt) {
    const int state = actionState;
    if (state <= FillingHealth)
        BossIntro(dt);
    else if (state == Idle)
        Decide(dt);
    else if (state >= MissileWindUp && state <= MissileLaunch)
        BossMissile(dt);
    else if (state >= ShurikenWindUp && state <= 38)
        BossGroundShoot(dt);
    else if (state >= TakeoffStart && state <= TakeOff)
        BossFlyStarter(dt);
    else if (state == Hover)
        Hovering(dt);
    else if (state == Landing || state == ForcedLanding)
        Land(dt);
    else if (state == BombingRunStart || state == BombingRun)
        BossFlyShoot(dt);
    else if (state == FlyDashStart || state == FlyDash || (state >= ForcedDashStart && state <= ForcedMissilePass))
        BossFlyDash(dt);
    else if (state == MissileRunStart || state == MissileRun)
        BossFlyMissile(dt);
    else if (state >= RushStart && state <= RushOut)
        BossGroundDash(dt);
    else if (state == Crashed)
        Crash(dt);
    else if (state == Recovering)
        Recover();
    else if (state == ReturnHome)
        RunHome(dt);
    if (state == Idle) stateTimer -= dt;
}

void BlastRara::BossIntro(float dt) {
    if (actionState <= Waiting) {
        const float b = static_cast<float>(orvik::ToPixels(box.x - 48 - 5));
        if (GameLevel::PlayerInstance->box.x >= b) Engage(b);
        return;
    }
    if (actionState == Descending) {
        if (descentOffset < 0) descentOffset = std::min(descentOffset + kDescentSpeed * dt, 0.0f);
        if (descentOffset == 0) {
            actionState = FillingHealth;
            SetRow(0, 0, 0.9f);
            stateTimer = 0;
        }
        return;
    }
    // The first point comes in the first frame of the fill.
    if (stateTimer <= 0) {
        stateTimer += kFillStep;
        // The status follows the action state at the frame's end; the trace record of the
        // fill's end reads the fill's.
        const int filling = status;
        if (FillHealth()) {
            status = filling;
            Reset();
        }
    }
    stateTimer -= dt;
}

// The wall column closes the arena 176 behind the trigger line, and the camera stops
// at the columns before it.
void BlastRara::Engage(float b) {
    SetRow(9, 2, 0.9f);
    GenericPlayer* player = GameLevel::PlayerInstance;
    player->inputLocked = true;
    player->facing = 0;
    actionState = Descending;
    stateTimer = 20;
    const int line = static_cast<int>(b);
    for (int y = kWallTop; y <= kWallBottom; y += 16) {
        SpawnInCurrentState(CollisionBlock(line - kWallBehindTrigger, y));
        if (GameLevel::instance == nullptr) continue;
        for (int column = 96; column <= kWallBehindTrigger; column += 16)
            GameLevel::instance->cameraBlockers.push_back(
                {static_cast<float>(line - column), static_cast<float>(y)});
    }
    effectSprite = 0;
}

void BlastRara::Reset() {
    SetRow(0, 0, 1.1f);
    actionState = Idle;
    stateTimer = 1.0f;
    effectSprite = 0;
    smokeSprite = 0;
    Trace();
}

// Ground, air, ground, air, then the forced sequence, which asks no chooser.
void BlastRara::Decide(float dt) {
    if (stateTimer > dt) return;
    if (attackCount > 3) {
        actionState = WarmUpStart;
        plannedAttack = ForcedDashStart;
        attackCount = 0;
        return;
    }
    if (attackCount % 2 == 1) {
        static const int kFlights[3] = {BombingRunStart, FlyDashStart, MissileRunStart};
        actionState = TakeoffStart;
        plannedAttack = kFlights[airChooser.Generate()];
    } else {
        static const int kGroundAttacks[3] = {MissileWindUp, ShurikenWindUp, LaserWindUp};
        actionState = kGroundAttacks[groundChooser.Generate()];
    }
    attackCount += 1;
}

void BlastRara::Hovering(float dt) {
    if (stateTimer <= 0) {
        actionState = plannedAttack;
        plannedAttack = -1;
    }
    stateTimer -= dt;
}

// Every flight ends on the other station, on the floor, facing into the arena; the
// forced sequence's drops straight down where it is.
void BlastRara::Land(float dt) {
    if (animRow == 12) {
        if (stateTimer <= 0) Reset();
        stateTimer -= dt;
        return;
    }
    if (actionState == ForcedLanding) {
        actionState = RushStart;
        Trace();
        box.y = static_cast<float>(startY + 32);
        return;
    }
    if (stateTimer > 0) {
        stateTimer -= dt;
        return;
    }
    const float targetX = static_cast<float>(facing == 1 ? startX - 128 : startX + 128);
    const float targetY = static_cast<float>(startY + 32);
    const double dx = static_cast<double>(targetX) - box.x;
    const double dy = static_cast<double>(targetY) - box.y;
    const double a = std::atan2(dy, dx);
    vy = static_cast<float>(std::sin(a) * kGlideSpeed);
    vx = static_cast<float>(std::cos(a) * kGlideSpeed);
    // Within this frame's glide counts as there: a long frame would step over the
    // window to and fro for ever.
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > 1.5 && distance > kGlideSpeed * dt) return;
    Play("tolvanu:hit2.wav");
    SetRow(12, 1, 1.0f, Loop::Yes);
    stateTimer = 2.0f;
    box.x = static_cast<float>(facing == 1 ? takeoffX + kStationGap : takeoffX - kStationGap);
    box.y = static_cast<float>(takeoffY);
    // It lands on the station itself: the glide's last step added after the snap would
    // carry the boss lower with every flight, through the floor at long frames.
    vx = vy = 0;
}

void BlastRara::UndoCrashShape() {
    box.x -= kCrashNarrowing;
    box.w = kBoxWidth;
    drawOffsetX = 0;
}

void BlastRara::Crash(float dt) {
    stateTimer -= dt;
    if (stateTimer > 0) return;
    actionState = Recovering;
    Trace();
    // The finisher's carry may have undone the shape already.
    if (comboable) UndoCrashShape();
    comboable = false;
    effectSprite = 0;
    SetRow(13, 2, 5.0f);
    stateTimer = 5;
}

void BlastRara::Recover() {
    SetRow(5, 3, 1.5f, Loop::No);
    startX = 0;
    effectSprite = 0;
    stateTimer = 5;
    actionState = ReturnHome;
    Trace();
}

void BlastRara::LightJet() {
    effectColumn = 0;
    effectRow = 0;
    effectFrames = 4;
    effectSprite = 4;
}

// The run home arrives on reaching or passing its station, at any frame time.
void BlastRara::RunHome(float dt) {
    if (animColumn < 2 && animRow != 9) return;
    stateTimer -= dt;
    if (stateTimer > 0) return;
    const float station = facing == 0 ? home.x : home.x - kStationGap;
    const float gap = station - box.x;
    const int d = std::abs(orvik::ToPixels(box.x - station));
    vx = Forward(kJetSpeed);
    if (startX == 0) {
        animLoop = true;
        Play("tolvanu:jetgo.wav");
        SetRow(9, 2, frameTime);
        startX = 1;
        LightJet();
    }
    const bool passed = (vx > 0 && gap < 0) || (vx < 0 && gap > 0);
    if (d > 2 && !passed && std::fabs(gap) > kJetSpeed * dt) return;
    box.x = station;
    Turn();
    Reset();
    vx = 0;
    effectSprite = 0;
}

void BlastRara::NotifyDamage(GameObject*, int amount) {
    const int s = actionState;
    const bool immune = s == BombingRun || s == FlyDashStart || s == FlyDash || s == MissileRun ||
                        s == ForcedDashStart || s == ForcedBombPass || s == ForcedMissilePass || s == RushBack;
    if (TakeHit(amount, immune) == Hit::Fatal) SpawnRemains();
}

// Three pieces of the big remains sheet's rara row.
void BlastRara::SpawnRemains() {
    // The last piece's burst stands far off to the left, as it always has.
    SpawnPieces({{-2, {3, -2}, 2, 16}, {-2, {-0.5f, -2}, 1, 0}, {-2, {-3, -2}, 0, -190}}, -4, 4);
}

void BlastRara::Render() {
    const float cx = static_cast<float>(Camera::pos.x);
    const float cy = static_cast<float>(Camera::pos.y);
    const SDL_RendererFlip flip = facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    const float left = box.x - cx - descentOffset * 0.5f - 6;
    const float top = box.y - cy + descentOffset;
    bodySprite.SetFlip(flip);
    bodySprite.SetClip(animColumn * 32, animRow * 32, 32, 32);
    bodySprite.Render(static_cast<int>(left + drawOffsetX), static_cast<int>(top - 4), 0);
    if (!comboable && GenericPlayer::Combo == 0 && std::abs(static_cast<int>(vx)) > 4) {
        if (effectSprite >= 1 && effectSprite <= 4) {
            Sprite& front = effectSprites[effectSprite - 1];
            front.SetFlip(flip);
            front.SetClip(effectColumn * 32, effectRow * 32, 32, 32);
            front.Render(static_cast<int>(left + (facing != 0 ? -8 : 8)), static_cast<int>(top - 8), 0);
        }
        if (smokeSprite >= 1 && smokeSprite <= 4) {
            Sprite& rear = effectSprites[smokeSprite - 1];
            rear.SetFlip(flip);
            rear.SetClip(animColumn * 16, effectRow * 16, 16, 16);
            rear.Render(static_cast<int>(left + (facing != 0 ? 21 : -15)), static_cast<int>(top - 4 + 16), 0);
        }
    }
    RenderPrompt();
}

void levelcatalog::ProvideBlastRara() {
    ProvideClass("BlastRara", [](const SpawnArgs& a) { return BlastRara(a.x, a.y); });
}
