// The flamingo's frame loop: the wait, the rise and the health fill, idling and the attack
// choice, roaming between the walls, the combo hold, damage and drawing.
#include "game/bosses/flamingflamingo.h"

#include <cmath>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "core/gamerand.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

FlamingFlamingo::FlamingFlamingo() {
    OBJ_REGISTER(FlamingFlamingo);
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
}

// The cell becomes homePoint, the reference for the whole fight: its x is the arena's middle, and
// its y less kRise is the hovering height.
FlamingFlamingo::FlamingFlamingo(float x, float y) : attackChooser(3), homePoint{x, y} {
    OBJ_REGISTER(FlamingFlamingo);
    box = {x, y, 18, 32};
    solid = false;
    hp = 1;
    status = StatusWaiting;
    facing = 1;
    contactDamage = 2;
    anim.frameWidth = anim.frameHeight = 32;
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.8f;
    anim.looping = true;
    LoadSheets("tolvanu:fogo/flaming flamingo.png");
}

void FlamingFlamingo::SetRow(int row, int frames, Loop loop, float frameTime) {
    if (frameTime > 0) anim.frameTime = frameTime;
    anim.row = row;
    anim.frameCount = frames;
    anim.looping = loop == Loop::Yes;
    anim.Restart();
}

// The common way back from an attack. attackKind keeps its old value, but leaving row 10 is enough
// to end Shielded. Row 3 is a short lead-in that IdleStep turns into the looping row 4.
void FlamingFlamingo::SetReady(float delay) {
    actionState = Idle;
    idleDelay = delay;
    bobbing = true;
    SetRow(3, 1, Loop::Yes, 1.8f);
}

void FlamingFlamingo::Update(float dt) {
    // The step methods use the player without a null check and rely on this return.
    if (GameLevel::PlayerInstance == nullptr) return;
    hitTimer -= dt;
    // Velocity lasts one frame: a state that wants to keep moving must set it again each time.
    velocityX = velocityY = 0;
    // Stepped before the state runs, so ended and frameChanged describe this frame.
    anim.Step(dt);
    // A hold skips the timers and the movement below as well, so an attack resumes where it
    // stopped.
    if (!ComboHold(dt)) return;
    switch (actionState) {
        case Waiting: Wait(); break;
        case Rising: Rise(dt); break;
        case FillingHealth: Fill(); break;
        case Idle: IdleStep(); break;
        case Roaming: MoveAround(velocityX, velocityY, dt); break;
        case Attacking: MoveAttack(velocityX, velocityY, dt); break;
        default: break;
    }
    refillTimer -= dt;
    stepTimer -= dt;
    idleDelay -= dt;
    box.x += velocityX * dt;
    box.y += velocityY * dt;
    if (bobbing) {
        bobAngle += 0.5f * dt;
        Bob(2);
    }
}

// Only a finisher on the flamingo holds it; past step 5 it wakes into its leap, at once.
bool FlamingFlamingo::ComboHold(float dt) {
    if (GenericPlayer::Combo == 0) return true;
    if (GenericPlayer::CStatus.target != this) return false;
    if (GenericPlayer::CStatus.carrySpeed != 0) CarryPose(anim, 13, dt);
    // Runs on each frame that Combo stays above 5; the state machine resumes only when Combo is 0
    // again. LeapStep handles both pose rows, 12 and 13, and lets the daze run out before the
    // climb.
    if (GenericPlayer::Combo > 5) {
        ReleasePose(anim, 12);
        anim.frameTime = anim.clock = 1.8f;
        hitTimer = 0;
        attackKind = Leap;
        actionState = Attacking;
    }
    return false;
}

void FlamingFlamingo::Wait() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    const GenericRect<float> trigger{box.x - 128, box.y, 128, 16};
    if (!Collision::Overlaps(player->box, trigger)) return;
    player->inputLocked = true;
    player->cameraControl = false;
    SetRow(1, 4, Loop::No, 1.4f);
    actionState = Rising;
    status = StatusIntro;
    Camera::LockLimits(0, 0, box.x + 80, box.y - 80);
}

void FlamingFlamingo::Rise(float dt) {
    if (!RiseTo(homePoint.y - kRise, dt)) return;
    actionState = FillingHealth;
    SetRow(3, 1, Loop::Yes, 1.0f);
    bobbing = true;
}

// The timer ran down through the rise, so the first point comes at once.
void FlamingFlamingo::Fill() {
    if (anim.row == 3 && anim.ended) SetRow(4, 3, Loop::Yes);
    if (FillStep(refillTimer)) SetReady(0);
}

void FlamingFlamingo::IdleStep() {
    if (anim.row == 3 && anim.ended) {
        SetRow(4, 3, Loop::Yes);
        return;
    }
    // Roaming starts only as an idle loop ends, so even a delay of 0 shows one full loop.
    if (anim.row != 4 || !anim.ended || idleDelay > 0) return;
    anim.frameTime = anim.clock = 1.8f;
    actionState = Roaming;
    // The count runs 0, 1, 2: two drawn attacks, then the ring, which sets it back to 0.
    if (attackCount == 2) {
        attackCount = 0;
        attackKind = Ring;
    } else {
        attackCount += 1;
        // The chooser has to give 0 to 2, since the drawn kinds, Fan to Whirlwinds, are 1 to 3.
        attackKind = attackChooser.Generate() + 1;
    }
    // From 5.0 to 24.9 units of roaming: a remainder of 137 gives 13.7 + 5 = 18.7.
    stepTimer = static_cast<float>((orvik::GameRand() % 200) / 10.0 + 5);
}

// Tests the box one frame ahead and moves nothing. Without a pool there are no walls.
bool FlamingFlamingo::HitsWall(float vx, float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return false;
    GenericRect<float> ahead = box;
    ahead.x += vx * dt;
    return Collision::CheckCollision(ahead, this, *pools, GameLevel::CollisionPool, true);
}

void FlamingFlamingo::MoveAround(float& vx, float&, float dt) {
    // True means right here and in DashStep, but left in Approach, Arc, WallRunStep and LeapStep.
    // Check which sense applies before sharing the flag between them.
    vx = directionFlag ? 9.0f : -9.0f;
    const bool bumped = HitsWall(vx, dt);
    if (bumped) {
        directionFlag = !directionFlag;
        vx = directionFlag ? 9.0f : -9.0f;
    }
    // Turns it towards the middle, whichever way it is moving.
    facing = box.x >= homePoint.x ? 1 : 0;
    if (stepTimer > 0) return;
    switch (attackKind) {
        case Fan:
            SetRow(5, 7, Loop::No);
            stepTimer = 20;
            break;
        case Dash:
        case Ring:
            // These two wait for a wall even after the timer has run out. The flag was flipped at
            // the bump, so a dash starts away from that wall and crosses the arena.
            if (!bumped) return;
            [[fallthrough]];
        case Whirlwinds:
            SetRow(7, 2, Loop::No);
            stepTimer = 7;
            break;
        default: return;
    }
    actionState = Attacking;
}

void FlamingFlamingo::NotifyDamage(GameObject*, int amount) {
    if (amount == 9999 || status <= 2) return;
    const Hit hit = TakeHit(amount, Shielded(), Voice::Positional);
    // Starts the blink: Render leaves the body out while this timer runs, though the prompt is
    // still drawn. Other results show no blink.
    if (hit == Hit::Hurt || hit == Hit::Fatal) hitTimer = 1.0f;
    if (hit == Hit::Fatal) SpawnRemains();
}

// Two halves of the big remains sheet's flamingo row.
void FlamingFlamingo::SpawnRemains() {
    SpawnPieces({{-6, {-3, -2}, 0, 16}, {-6, {3, -2}, 1, 0}}, -2, 5);
}

void FlamingFlamingo::Render() {
    if (hitTimer <= 0)
        RenderBody(anim, facing == 1 ? SDL_FLIP_HORIZONTAL : facing == 2 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE, 0);
    RenderPrompt();
}

void levelcatalog::ProvideFlamingFlamingo() {
    ProvideClass("FlamingFlamingo", [](const SpawnArgs& a) { return FlamingFlamingo(a.x, a.y); });
}
