/*
 * Runs a patrolling robot that fires one shot and walks off, plus the set-up, attack, shot and
 * death steps kept in shooterrobot. Patrol starts a wind-up of two frames of 1.5 each; when it
 * ends, Animate calls OnAnimationEnd and then Attack, and in the same update the base calls
 * OnAttack, which fires and begins the retreat. MyBehavior then counts the retreat down and
 * returns the robot to its patrol.
 */
#include "game/enemies/ranged.h"

#include "core/app.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/robotsteps.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace shooterrobot {

namespace {
constexpr float kShotSpeed = 14;
}  // namespace

void Make(Monster& robot, int drawOffsetX, int drawOffsetY) {
    robot.body = StateSheet("tolvanu:ranged robot.png", 1, 1.0f, 0, true);
    robot.turnTime = 2.0f;
    robot.hp = 1;
    robot.state = StateStart;
    // Loaded like the melee robot's, but neither overlay flag is ever set.
    robot.effect = StateSheet("tolvanu:fx melee robot.png", 1, 1.0f, 0, true);
    robot.box.h = 20;
    robot.drawOffsetX = drawOffsetX;
    robot.drawOffsetY = drawOffsetY;
}

void BeginAttack(Monster& robot) {
    robot.state = StateShoot;
    robot.attacking = true;
    // Clearing this is what makes the base's AttackBranch call OnAttack.
    robot.attackDone = false;
    robot.row = 3;
    robot.frame = 0;
    robot.frameCount = 4;
    robot.frameTime = robot.frameTimer = 1.5f;
}

// The mob type's number is passed as the row: 0 for Normal, 3 for Heavy.
void Die(Monster& robot) { SpawnHalves({.at = {robot.box.x, robot.box.y}, .row = static_cast<int>(robot.mobType)}); }

void Fire(Monster& robot) {
    const GenericPoint<float> velocity(robot.facing == 1 ? -kShotSpeed : kShotSpeed, 0);
    SpawnInCurrentState(Shuriken(robot.box.x, robot.box.y - 2, velocity, &robot, -1, true));
}

}  // namespace shooterrobot

namespace {

constexpr float kWalkSpeed = 6;

float Walk(int facing) { return facing != 0 ? -kWalkSpeed : kWalkSpeed; }

}  // namespace

Ranged::Ranged() { OBJ_REGISTER(Ranged); }

Ranged::Ranged(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(Ranged);
    OnMake();
    hp = 1;
    lookTimer = 0;
}

void Ranged::OnMake() { shooterrobot::Make(*this, 1, 12); }
void Ranged::Attack() { shooterrobot::BeginAttack(*this); }
void Ranged::OnDamaged(GameObject*, int amount) { robotsteps::Hurt(*this, amount, 5); }
void Ranged::OnDie(GameObject*) { shooterrobot::Die(*this); }

// The standing pose after every animation, so the walk restarts from its first frame.
void Ranged::OnAnimationEnd() {
    // Runs before Attack when the wind-up ends, so this reset cannot wipe the pose that
    // BeginAttack sets.
    attacking = false;
    walkAnim = false;
    row = 0;
    frame = 0;
    frameCount = 0;
}

bool Ranged::OnAttack() {
    attacking = false;
    if (!attackDone) {
        // The shot must go first: Fire takes its direction from facing, which is flipped below.
        shooterrobot::Fire(*this);
        // It turns its back and walks away.
        state = StateRetreat;
        behaviourTimer = 3.0f;
        facing = facing == 0 ? 1 : 0;
    }
    attackDone = true;
    return true;
}

// Blocked low with head room free: a jump; anything else, or any other state: a turn.
void Ranged::OnChangeDir(GenericRect<float> ahead) { robotsteps::JumpOrTurn(*this, ahead, StatePatrol, -1); }

void Ranged::Patrol(float& vx) {
    const GenericRect<float>& player = GameLevel::PlayerInstance->box;
    const GenericRect<float> sight{box.x - 60, box.y - 8, 120, 34};
    if (lookTimer <= 0 && onGround && Collision::Overlaps(player, sight)) {
        lookTimer = 10;
        facing = player.x <= box.x ? 1 : 0;
    }
    // Built after the turn above, so a player just noticed behind the robot can set off the
    // wind-up in the same call.
    const GenericRect<float> reach{facing == 1 ? box.x - 32 : box.x, box.y - 16, 32, 34};
    if (Collision::Overlaps(player, reach) && attackCooldown <= 0) {
        state = StatePrepareAttack;
        row = 2;
        // Frozen during the wind-up, as only WalkBranch counts it down; a retreat that runs its
        // course replaces the rest with 1.5.
        attackCooldown = 12;
        frame = 0;
        frameCount = 2;
        frameTime = frameTimer = 1.5f;
    }
    // Has no effect once the wind-up has begun, because WalkBranch then returns before moving.
    vx = Walk(facing);
}

void Ranged::MyBehavior(float dt, float& vx, float&) {
    lookTimer -= dt;
    if (state == StatePatrol) {
        Patrol(vx);
    } else if (state == StateRetreat) {
        if (behaviourTimer <= 0) {
            state = StatePatrol;
            attackCooldown = 1.5f;
            facing = GameLevel::PlayerInstance->box.x < box.x ? 1 : 0;
        }
        vx = Walk(facing);
    } else if (state == StateHurt) {
        // vx is left at 0, so on the ground the robot stands still until the timer runs out.
        if (behaviourTimer <= 0) state = StatePatrol;
    }
    behaviourTimer -= dt;
}

void levelcatalog::ProvideRanged() {
    ProvideClass("Ranged", [](const SpawnArgs& a) { return Ranged(a.x, a.y, a.mobId); });
}
