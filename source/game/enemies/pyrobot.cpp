/*
 * Drives a robot that walks its patrol, charges and then breathes fire, all through the hooks
 * Monster::Update calls. Patrol enters StatePrepareAttack; from then on MyBehavior is not called,
 * and Animate's calls to OnAnimationEnd and Attack advance one shared flameCounter through charge
 * and flame. OnPrepareAttackIdle deals the damage once per update while the flame burns, and
 * OnAnimationEnd hands the robot back to the patrol.
 */
#include "game/enemies/pyrobot.h"

#include "core/app.h"
#include "game/enemies/meleebot.h"
#include "game/enemies/ranged.h"
#include "game/enemies/robotsteps.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace {

constexpr double kCloseReach = 14;
constexpr int kFlameDamage = 5;
constexpr float kChargeSteps = 5;
constexpr float kFlameEnd = 9;
constexpr float kTurnAfterLook = 2.0f;

}  // namespace

PyroBot::PyroBot() { OBJ_REGISTER(PyroBot); }

PyroBot::PyroBot(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(PyroBot);
    OnMake();
    hp = 3;
    effectOnAttack = true;
    lookTimer = 0;
}

void PyroBot::OnMake() {
    walkerrobot::Make(*this, "tolvanu:pyro robot.png", "tolvanu:fx pyro robot.png");
    effectFrameHeight = 16;
    effectRow = 0;
    // The flame sits ahead of the nozzle: right of the body facing right, left of it mirrored.
    effectOffsetX[0] = -12;
    effectOffsetX[1] = 24;
    effectOffsetY = -12;
    turnTime = 4.0f;
    // With the base's ledge probes off it never takes their random jump; MyBehavior's own probe
    // turns it instead. With creatureCollision off, Resolve skips the creature group.
    ledgeCheck = false;
    creatureCollision = false;
    collideAll = false;
}

void PyroBot::MyBehavior(float dt, float& vx, float&) {
    lookTimer -= dt;
    if (state == walkerrobot::StatePatrol) {
        PoolManager* pools = app::StatePools();
        const float cx = box.x + box.w * 0.5f;
        const GenericRect<float> ledge{facing == 1 ? cx - 8 : cx + 8 + box.w, box.y + box.h + 8, 8, 8};
        // A null pool counts as a ledge. The early return leaves vx at 0, so a grounded robot
        // spends this update turning.
        if (pools == nullptr || !GroundAt(ledge, *pools, GameLevel::CollisionPool)) {
            facing = facing == 0 ? 1 : 0;
            return;
        }
        if (!onGround) {
            vx = facing == 1 ? -walkerrobot::kWalkSpeed : walkerrobot::kWalkSpeed;
        } else {
            if (!Patrol(vx)) return;
        }
    } else {
        walkerrobot::AfterStates(*this, vx, kTurnAfterLook);
    }
    behaviourTimer -= dt;
}

bool PyroBot::Patrol(float& vx) {
    const GenericRect<float>& player = GameLevel::PlayerInstance->box;
    const float cx = box.x + box.w * 0.5f;
    if (lookTimer <= 0 && Collision::Overlaps(player, {cx - 60, box.y - 8, 120, 48})) {
        lookTimer = 10;
        walkerrobot::FacePlayer(*this);
    }
    if (!Collision::Overlaps(player, {cx - 27, box.y - 8, 54, 34})) {
        vx = facing == 1 ? -walkerrobot::kWalkSpeed : walkerrobot::kWalkSpeed;
        return true;
    }
    if (walkerrobot::Faces(*this) || walkerrobot::Distance(*this) <= kCloseReach) {
        if (attackCooldown > 0) return true;
        state = StatePrepareAttack;
        row = 2;
        frame = 0;
        frameCount = 1;
        frameTime = frameTimer = 0.9f;
        // Only WalkBranch counts this down, so the pause starts after the flame, not during the
        // charge.
        attackCooldown = 1.0f;
        flameCounter = 0;
        return true;
    }
    // Behind it and not too close: it turns round, and the call ends there.
    turnTimer = 20;
    facing = facing == 0 ? 1 : 0;
    return false;
}

void PyroBot::Attack() {
    // During the flame the counter is already past 5 here, so the call only counts and cannot
    // restart the flame.
    if (flameCounter != kChargeSteps) {
        flameCounter += 1;
        return;
    }
    attacking = true;
    effectRow = 0;
    row = 3;
    frame = 0;
    frameCount = 3;
    frameTime = 1.0f;
    // The first flame frame lasts 2.0.
    frameTimer = 2.0f;
}

void PyroBot::OnPrepareAttackIdle() {
    if (!attacking) return;
    if (frame > 0 && effectRow == 0) effectRow = 1;
    DealDamage();
}

// The flame's 32 x 4 strip, 12 below the robot's top; the dog takes it with no source.
void PyroBot::DealDamage() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player == nullptr) return;
    const float left = (facing == 1 ? box.x - 32 : box.x + box.w) - static_cast<float>(drawOffsetX);
    if (Collision::Overlaps({left, box.y + 12, 32, 4}, player->box)) player->NotifyDamage(nullptr, kFlameDamage);
}

void PyroBot::OnAnimationEnd() {
    if (row != 3) return;
    // The state is still StatePrepareAttack, so Animate calls Attack right after this and each
    // unfinished loop adds 2. From 5 the first loop gives 6 then 7, the second 8 then 9, and the
    // third reaches 10 and ends the flame.
    flameCounter += 1;
    if (flameCounter < kFlameEnd) return;
    attacking = false;
    walkAnim = false;
    row = 1;
    frame = 0;
    frameCount = 0;
    state = walkerrobot::StatePatrol;
}

// Reached when turnTimer runs out while the robot stands or is blocked; the box ahead is ignored,
// so it turns where Ranged might jump.
void PyroBot::OnChangeDir(GenericRect<float>) {
    turnPending = false;
    turnTimer = turnTime;
    facing = facing == 0 ? 1 : 0;
}

void PyroBot::OnDamaged(GameObject*, int amount) { robotsteps::Hurt(*this, amount, 4); }

void PyroBot::OnDie(GameObject*) { shooterrobot::Die(*this); }

void levelcatalog::ProvidePyroBot() {
    ProvideClass("PyroBot", [](const SpawnArgs& a) { return PyroBot(a.x, a.y, a.mobId); });
}
