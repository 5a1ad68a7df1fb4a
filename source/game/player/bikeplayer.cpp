/*
 * Moves the bike on one of four paths picked by Update: still, on a ramp, in a scripted roll or in
 * the normal ride. The ride trims its forward and its falling speed against the pools one after
 * the other, then moves `box` and sets `circle` and `frontSensor` from it. ForceRamp switches to
 * the ramp phases, which run climb, throw, flight and fall in that order though their numbers do
 * not. `cameraLead` is shared: the ride builds it up and the flight winds it back. Setting `hp` to
 * 0 ends the bike, whether it crashes or blows up.
 */
#include "game/player/bikeplayer.h"

#include "core/app.h"
#include "core/camera.h"
#include "core/orvik.h"
#include "game/blocks/collisionblock.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"

namespace {

bool OverlapsClosed(const GenericRect<float>& a, const GenericRect<float>& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

void SmallBurst(float x, float y) {
    ParticleCreator::CreateAnimatedSprite(static_cast<int>(x), static_cast<int>(y), 0, 0, "tolvanu:fx explosao peq.png",
                                          6, 1.0f, 0);
}

}  // namespace

BikePlayer::BikePlayer() {
    OBJ_REGISTER(BikePlayer);
    hp = 0;
}

BikePlayer::BikePlayer(float x, float y) {
    OBJ_REGISTER(BikePlayer);
    box = {x, y, 16, 24};
    frontSensor = {x, y, 10, 10};
    circle.x = x;
    circle.y = y;
    solid = true;
    hp = 20;
    facing = 0;
    autoRun = hideBody = false;
    BindKeys();
    bikeSprite = StateSheet("tolvanu:tolvanu_moto.png");
    smokeSprite = StateSheet("tolvanu:fumacinha_moto.png", 4);
    Storage[1] = 14.0f;
    Camera::speed = 20.0f;
    Camera::Offset_x = Camera::Offset_y = 0;
}

// The camera follows the pooled copy: the prototype it was copied from is gone.
void BikePlayer::NotifyInPool(void*) { GameLevel::SetFollowObject(this, false); }

void BikePlayer::ForceRamp() {
    rampMode = true;
    // Five units at 15 each way carry the bike about 75 right and 75 up before the throw.
    rampTimer = 5.0f;
    rampPhase = RampClimb;
    onGround = false;
    row = RowAir;
}

void BikePlayer::Animate(float dt) {
    frameTimer -= dt;
    if (frameTimer > 0) return;
    ++column;
    frameTimer = frameDuration;
    if (column < frameCount) return;
    column = 0;
    // The landing row plays its frames once and then gives way to the riding row at the slower 0.9
    // pace.
    if (row == RowLanding) {
        row = RowRide;
        frameDuration = frameTimer = 0.9f;
    }
}

void BikePlayer::Update(float dt) {
    if (autoRun) return;
    Animate(dt);
    if (rampMode) {
        RampStep(dt);
        return;
    }
    if (rideMode == ScriptedRoll) {
        box.x += 14.0f * dt;
        return;
    }
    Ride(dt);
}

int BikePlayer::WallsAhead() {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return 0;
    const int wall = Types::Get<CollisionBlock>();
    int count = 0;
    for (GameObject* other : pools->ScanList(GameLevel::CollisionPool))
        if (other != nullptr && other != this && !other->IsDead() && other->Is(wall) &&
            OverlapsClosed(frontSensor, other->box))
            ++count;
    return count;
}

void BikePlayer::Ride(float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    smokeSprite.Update(dt);
    facing = 0;

    float forward = Storage[1];
    float dy = 0;
    // Tested with no fall, as the fall is tested later with no forward speed, so each pass judges
    // one direction. What is left of `forward` also serves the crash test below.
    Collision::AdjustCollisionIndependent(forward, dy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    box.x += forward * dt;
    circle.x = box.x;

    if (input.IsKeyDown(ActionJump) && !hideBody && onGround) {
        row = RowAir;
        column = 0;
        frameCount = 2;
        frameDuration = frameTimer = 0.9f;
        onGround = false;
        speedY = -16.0f + 3.0f * dt;
    } else {
        // The cap is tested before the step, so one frame may pass it: 14.9 with dt 0.5 gives
        // 16.4, and the next frame sets 15.
        speedY = speedY < 15 ? speedY + 3.0f * dt : 15.0f;
    }

    float dx = 0;
    dy = speedY;
    const int code =
        Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    // Enemies stop the bike's fall but not its ride.
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CreaturePool, 0.5f, true);

    // Code 0 counts as floor under the bike and code 1 as something overhead, which ends a rise.
    bool landed = code == 0 && !onGround;
    if (code == 1 && !onGround && speedY < 0) speedY = 0;
    // The fall speed is kept up on the ground, so the floor has to cancel it again in the next
    // frame; movement left over means the floor has ended.
    if (dy != 0 && onGround) {
        onGround = false;
        landed = false;
    }
    // Code 3 with no way forward lifts the bike by 1 and tries the fall once more; with a way
    // forward it is a crash once the grace is over.
    if (dy == 0 && code == 3 && forward == 0) {
        box.y -= 1;
        dy = speedY;
        Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    } else if (dy == 0 && code == 3 && forward != 0 && dx == 0 && crashGrace <= 0) {
        KillBike();
    }

    // The sensor as the last frame left it.
    if (crashGrace <= 0)
        for (int walls = WallsAhead(); walls > 0; --walls) KillBike();
    // Counts down in Ride alone, after the tests that read it, so a ramp or a roll uses up none of
    // it.
    crashGrace -= dt;

    if (landed) {
        onGround = true;
        frameCount = 2;
        frameDuration = frameTimer = 0.5f;
        column = 0;
        if (row == RowAir)
            row = RowLanding;
        else
            frameDuration = frameTimer = 0.9f;
    }

    // Starts with the first ground contact, and a lead above 0 keeps it growing through jumps: 44
    // at 3 per unit takes about 14.7 units.
    if (!leadDone && (landed || onGround || cameraLead != 0)) {
        Camera::Offset_y = 0;
        Camera::Offset_x = static_cast<int>(cameraLead);
        cameraLead += 3.0f * dt;
        if (cameraLead >= 44) {
            cameraLead = 44;
            Camera::Offset_x = 44;
            leadDone = true;
        }
    }

    box.y += dy * dt;
    circle.y = box.y;
    // Set last for the next frame's WallsAhead: 5 past the right edge of the 16 wide box on the
    // ground, 2 past it in the air.
    frontSensor.x = box.x + (onGround ? 21.0f : 18.0f);
    frontSensor.y = box.y + (onGround ? 11.0f : 4.0f);
}

void BikePlayer::Bursts() {
    SmallBurst(box.x, box.y);
    SmallBurst(box.x + 8, box.y + 16);
    SmallBurst(box.x + 8, box.y + 4);
}

void BikePlayer::KillBike() {
    hp = 0;
    Particle* rider = ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y - 16), 0, 0,
                                                            "tolvanu:doge death.png", 1, 100.0f, 0);
    if (rider != nullptr) rider->SetPatternMoveLine({8, -4}, {0, 0.02f});
    Bursts();
}

void BikePlayer::RampStep(float dt) {
    switch (rampPhase) {
        case RampClimb:
            box.x += 15.0f * dt;
            speedY = -15.0f;
            box.y += -15.0f * dt;
            rampTimer -= dt;
            if (rampTimer <= 0) rampPhase = RampThrow;
            break;
        case RampThrow:
            // The phase stays while the throw fails, and the bike waits in place.
            if (ThrowRider()) rampPhase = RampFlight;
            break;
        case RampFlight:
            speedY = speedY < 18 ? speedY + 3.0f * dt : 18.0f;
            cameraLead -= 4.0f * dt;
            if (cameraLead <= 0) {
                cameraLead = 0;
                Camera::Offset_x = 0;
                // Both must be done: a lead of 44 takes 11 units to unwind, while the rise from
                // -15 is over after 5.
                if (speedY >= 0) rampPhase = RampFall;
            } else {
                Camera::Offset_x = static_cast<int>(cameraLead);
            }
            Camera::Offset_y = 0;
            box.y += speedY * dt;
            box.x += 9.0f * dt;
            break;
        case RampFall:
            speedY = speedY < 18 ? speedY + 4.0f * dt : 18.0f;
            box.y += speedY * dt;
            box.x += 9.5f * dt;
            ExplosionTest(dt);
            break;
        default: break;
    }
}

bool BikePlayer::ThrowRider() {
    auto* rider = static_cast<Player*>(SpawnInCurrentState(Player(box.x + 8, box.y - 4)));
    if (rider == nullptr) {
        orvik::outstream out;
        out.printme("fATAL ERROR.\n");
        return false;
    }
    // Read before it is replaced, since the rider takes over its hit points.
    GenericPlayer* previous = GameLevel::PlayerInstance;
    GameLevel::PlayerInstance = rider;
    rider->autoRun = true;
    rider->vy = -23.0f;
    rider->solid = false;
    rider->hp = previous != nullptr ? previous->hp : hp;
    GameLevel::SetFollowObject(rider, false);
    Camera::Offset_x = static_cast<int>(cameraLead);
    Camera::Offset_y = 0;
    row = RowRiderless;
    solid = false;
    return true;
}

void BikePlayer::ExplosionTest(float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    // A probe of 5 to the right that does not move the box: the bike blows up once it or the fall
    // is blocked entirely.
    float dx = 5;
    float dy = speedY;
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    if (dx != 0 && dy != 0) return;
    hp = 0;
    Bursts();
    GameLevel::Make3DEffect(this, "tolvanu:boom.wav");
}

void BikePlayer::Render() {
    const GenericRect<int>& view = Camera::pos;
    bikeSprite.SetClip(column * 32, row * 32, 32, 32);
    const SDL_RendererFlip flip = facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    bikeSprite.SetFlip(flip);
    smokeSprite.SetFlip(flip);
    bikeSprite.Render(orvik::ToPixels(box.x - static_cast<float>(view.x)),
                      orvik::ToPixels(box.y - static_cast<float>(view.y) - 6), 0);
    if (onGround)
        smokeSprite.Render(orvik::ToPixels(box.x - static_cast<float>(view.x) - 13),
                           orvik::ToPixels(box.y - static_cast<float>(view.y) + 10), 0);
}

void levelcatalog::ProvideBikePlayer() {
    ProvideClass("BikePlayer", [](const SpawnArgs& a) { return BikePlayer(a.x, a.y); });
}
