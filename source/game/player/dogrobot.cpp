/*
 * Runs the robot suit: it drops in during a power-up row, then walks, jumps and takes one boost
 * per time in the air, and it can be left for a fresh dog. Update goes in a fixed order:
 * animation, entry or input, boost and gravity, collision passes, the choice of row, and last the
 * move of `box`. `boostVelocity` and `boostTimer` carry a boost from frame to frame, and landing
 * arms the next one. ClimbOut swaps the active player and leaves a parked block behind;
 * NotifyCollision lets belts and platforms carry the suit.
 */
#include "game/player/dogrobot.h"

#include <cmath>

#include "core/app.h"
#include "core/camera.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/player.h"
#include "objects/collision.h"

DogRobot::DogRobot() {
    OBJ_REGISTER(DogRobot);
    hp = 0;
}

DogRobot::DogRobot(float x, float y) {
    OBJ_REGISTER(DogRobot);
    box = {x, y, 12, 24};
    solid = true;
    hp = 20;
    facing = 0;
    autoRun = false;
    BindKeys();
    robotSprite = StateSheet("tolvanu:tolvanu_robot.png");
    effectSprite = StateSheet("tolvanu:fx dogrobo1.png");
    Camera::speed = 20.0f;
}

// The camera follows the pooled copy: the prototype it was copied from is gone.
void DogRobot::NotifyInPool(void*) { GameLevel::SetFollowObject(this, false); }

// Steps the frames and returns true in the one frame where the power-up row ends, so Update goes
// on to normal control at once.
bool DogRobot::Animate(float dt) {
    frameTimer -= dt;
    if (frameTimer > 0) return false;
    effectColumn = effectColumn == 0 ? 1 : 0;
    frameTimer = frameDuration;
    const int previous = column;
    ++column;
    if (row == RowPowerUp) {
        // The step is taken back while the entry timer runs, which holds the power-up row on its
        // frame until then.
        if (entryTimer >= 0) column = previous;
        if (column >= frameCount) {
            column = 0;
            Camera::speed = 32.0f;
            GameLevel::SetFollowObject(this, true);
            entering = false;
            row = RowStanding;
            return true;
        }
        return false;
    }
    if (column >= frameCount) {
        if (row == RowAir) {
            // The air row stays on its last frame; the others start again, and the jump's start
            // passes into the air row.
            column = previous;
        } else {
            column = 0;
            if (row == RowJumpStart) {
                row = RowAir;
                frameCount = 2;
            }
        }
    }
    return false;
}

void DogRobot::Enter(float dt) {
    PoolManager* pools = app::StatePools();
    entryTimer -= dt;
    if (pools == nullptr) return;
    float dx = 0;
    // A steady fall with no gravity and no input; each pass goes on with the speeds the one before
    // left.
    float dy = 14;
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 1.0f, true);
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CreaturePool, 1.0f, true);
    Collision::AdjustCollision(dx, dy, dt, this, *pools, GameLevel::CollisionPool, true);
    Collision::AdjustCollision(dx, dy, dt, this, *pools, GameLevel::CreaturePool, true);
    box.x += dx * dt;
    box.y += dy * dt;
}

void DogRobot::StartBoost() {
    boostArmed = false;
    row = RowBoost;
    column = 0;
    // With a count of 0 the next step finds column 1 past the end and returns to 0, so the boost
    // row holds its first frame.
    frameCount = 0;
}

void DogRobot::Update(float dt) {
    const bool entryEnded = Animate(dt);
    if (!entryEnded && (entering || row == RowPowerUp)) {
        Enter(dt);
        return;
    }
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;

    float dx = 0;
    float dy = 0;
    if (!autoRun) {
        bool walking = false;
        if (input.IsKeyDown(ActionLeft)) {
            facing = 1;
            dx = -8;
            walking = true;
        } else if (input.IsKeyDown(ActionRight)) {
            facing = 0;
            dx = 8;
            walking = true;
        }
        if (walking)
            Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 1.0f, true);
    }

    if (input.KeyPress(ActionJump)) {
        if (onGround && input.IsKeyDown(ActionDown)) {
            ClimbOut();
            return;
        }
        if (onGround) {
            row = RowJumpStart;
            column = 0;
            frameCount = 3;
            speedY = -15;
            // Cleared now, or the rise would be taken below for leaving an edge and RowAir would
            // replace the jump's start.
            onGround = false;
        } else if (boostArmed) {
            if (input.IsKeyDown(ActionLeft)) {
                boostVelocity.x = -19;
                // About 63 pixels level: 19 for 3.3 units, with the vertical speed held at 0.
                boostTimer = 3.3f;
                effectRow = FlameSideways;
            } else if (input.IsKeyDown(ActionRight)) {
                boostVelocity.x = 19;
                boostTimer = 3.3f;
                effectRow = FlameSideways;
            } else {
                // No timer here: the rise itself slows from -16 by 2.5 per unit and lasts 6.4
                // units.
                boostVelocity.y = -16;
                effectRow = FlameUpward;
            }
            StartBoost();
        }
    }

    if (boostTimer > 0) {
        boostTimer -= dt;
        speedY = boostVelocity.y;
        dx = boostVelocity.x;
        dy = boostVelocity.y;
    } else if (boostVelocity.y < 0) {
        boostVelocity.y += 2.5f * dt;
        speedY = boostVelocity.y;
        dy = speedY;
    } else {
        if (boostVelocity.x != 0 || boostVelocity.y != 0) {
            // The velocity left from a boost marks the frame where it ended; it is cleared next,
            // so the air row is set once.
            row = RowAir;
            column = 0;
            frameCount = 2;
        }
        boostVelocity = {0, 0};
        speedY = speedY < 15 ? speedY + 3.0f * dt : 15.0f;
        dy = speedY;
    }

    // The code of this first pass alone is kept; the later passes can still cut dx and dy, which
    // the tests below read too.
    const int code =
        Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 1.0f, true);
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CreaturePool, 1.0f, true);
    Collision::AdjustCollision(dx, dy, dt, this, *pools, GameLevel::CollisionPool, true);
    Collision::AdjustCollision(dx, dy, dt, this, *pools, GameLevel::CreaturePool, true);

    bool landed = false;
    if (code == 0 && !onGround) {
        landed = true;
        boostVelocity.x = 0;
        onGround = true;
        boostArmed = true;
        row = RowStanding;
        column = 0;
        frameCount = 1;
    } else if (code == 1 && !onGround) {
        // Without this the suit would hang under the ceiling until gravity had used up the old
        // rise.
        if (speedY < 0) speedY = 0;
    } else if (onGround && dy != 0) {
        onGround = false;
        row = RowAir;
        column = 0;
        frameCount = 2;
    } else if (onGround && dx == 0) {
        row = RowStanding;
        column = 0;
        frameCount = 1;
    } else if (onGround && row != RowWalking) {
        // Reached only when the row changes; resetting the column in each frame would freeze the
        // walk.
        row = RowWalking;
        column = 0;
        frameCount = 6;
    }

    // A sideways boost takes the speed the collision allowed.
    if (!landed && std::abs(orvik::ToPixels(boostVelocity.x)) > 1) boostVelocity.x = dx;
    // A level boost has dy 0 throughout, so a wall that takes dx to 0 ends it early; an upward one
    // is cut off by a ceiling.
    if (dy == 0) {
        boostVelocity.y = 0;
        if (dx == 0) boostTimer = 0;
    }
    box.x += dx * dt;
    box.y += dy * dt;
}

bool DogRobot::ClimbOut() {
    auto* dog = static_cast<Player*>(SpawnInCurrentState(Player(box.x, box.y - 5)));
    // Nothing has been changed yet, so a failed spawn leaves the player in the suit.
    if (dog == nullptr) return false;
    GenericPlayer* current = GameLevel::PlayerInstance;
    dog->vy = -18.0f;
    // Read before Shutdown, which in a player class may set hp to 0, as the bike's does.
    dog->hp = current != nullptr ? current->hp : hp;
    if (current != nullptr) current->Shutdown();
    dog->inputLocked = false;
    GameLevel::PlayerInstance = dog;
    GameLevel::SetFollowObject(dog, false);
    QuickTimeEventBlock parked(orvik::ToPixels(box.x), orvik::ToPixels(box.y + 4), "robot");
    auto* block = static_cast<QuickTimeEventBlock*>(SpawnInCurrentState(parked));
    if (block != nullptr) block->startDelay = 10.0f;
    return true;
}

void DogRobot::NotifyCollision(GameObject* other) {
    if (other == nullptr) return;
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    if (other->Is(Types::Get<ConveyourBelt>())) {
        // The move is tried on a copy and taken whole or not at all: one block in the way cancels
        // both axes.
        GenericRect<float> moved = box;
        moved.x += static_cast<ConveyourBelt*>(other)->displacement.x;
        moved.y += static_cast<ConveyourBelt*>(other)->displacement.y;
        // Touching is apart here: the suit standing on the belt is not stopped by it.
        for (GameObject* block : pools->ScanList(GameLevel::CollisionPool))
            if (block != nullptr && block != this && !block->IsDead() &&
                Collision::IsColliding(moved, block->box, 0, 0))
                return;
        box.x = moved.x;
        box.y = moved.y;
        return;
    }
    if (!other->Is(Types::Get<MovingBlock>())) return;
    auto* platform = static_cast<MovingBlock*>(other);
    GenericRect<float> moved = box;
    moved.x += platform->displacement.x;
    moved.y += platform->displacement.y;
    // The platform itself is tested too, and touching counts.
    for (GameObject* block : pools->ScanList(GameLevel::CollisionPool))
        if (block != nullptr && block != this && !block->IsDead() && Collision::Overlaps(moved, block->box)) return;
    box.x = moved.x;
    box.y = moved.y;
    // The platform is drawn in step with the suit.
    platform->riderFraction = box.x - std::trunc(box.x);
}

void DogRobot::Render() {
    const GenericRect<int>& view = Camera::pos;
    robotSprite.SetClip(column * 32, row * 32, 32, 32);
    effectSprite.SetClip(effectColumn * 16, effectRow * 16, 16, 16);
    const SDL_RendererFlip flip = facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    robotSprite.SetFlip(flip);
    effectSprite.SetFlip(flip);
    const float sx = box.x - static_cast<float>(view.x);
    const float sy = box.y - static_cast<float>(view.y);
    robotSprite.Render(static_cast<int>(sx - 9), static_cast<int>(sy - 6), 0);
    // An armed boost has not been used, so a plain jump shows no flame. An upward boost shows it
    // from -16 until the speed reaches -10, about 2.4 units.
    if (boostArmed || !(boostTimer > 0 || speedY < -10)) return;
    int fx = facing == 0 ? -12 : 10;
    int fy = 10;
    if (effectRow == FlameSideways)
        fy = 3;
    else if (effectRow == FlameUpward)
        fx = facing == 0 ? -7 : 6;
    effectSprite.Render(static_cast<int>(sx) + fx, static_cast<int>(sy) + fy, 0);
}

void levelcatalog::ProvideDogRobot() {
    ProvideClass("DogRobot", [](const SpawnArgs& a) { return DogRobot(a.x, a.y); });
}
