/*
 * Holds the steps shared by the walking robots and the close-range robot built on them. In its
 * patrol MeleeBot walks, turns to the player or starts a wind-up; Attack then begins the strike,
 * OnAttack deals the blow and OnAnimationEnd clears the pose. After a strike or a hurt,
 * AfterStates leads through a look around either straight back to the patrol or into a short walk
 * away first. The strike is marked by the attacking flag and not by the state, so it can play on
 * while the state moves ahead. The behaviour steps read the player without a null test and need
 * one to exist.
 */
#include "game/enemies/meleebot.h"

#include "core/app.h"
#include "core/gamerand.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/ranged.h"
#include "game/enemies/robotsteps.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace walkerrobot {

void Make(Monster& robot, const char* sheet, const char* overlay) {
    robot.body = StateSheet(sheet);
    robot.effect = StateSheet(overlay);
    robot.box.h = 20;
    robot.drawOffsetX = 2;
    robot.drawOffsetY = 12;
    robot.hitFlash = false;
    robot.state = StatePatrol;
    robot.solid = false;
    robot.vy = 0;
}

// Facing right it looks 48 pixels above its head, facing left at its own place.
void LookAround(Monster& robot) {
    PoolManager* pools = app::StatePools();
    const GenericRect<float> probe{robot.box.x, robot.facing == 1 ? robot.box.y : robot.box.y - 48, 48, 12};
    // Without pools nothing can be probed, and the robot turns as if it had found nothing.
    if (pools != nullptr && robot.GroundAt(probe, *pools, GameLevel::CollisionPool)) {
        robot.state = StatePatrol;
        return;
    }
    robot.facing = robot.facing == 0 ? 1 : 0;
    robot.turnPending = true;
    robot.state = StateWalkAway;
    // Gives 1 up to just under 11: a remainder of 450 makes 450 / 90 + 1 = 6.
    robot.turnTimer = static_cast<float>(orvik::GameRand() % 900) / 90.0f + 1;
    robot.behaviourTimer = 5;
}

// The look around takes a single step, as LookAround always picks another state. Only the walk
// away writes vx; the other cases leave it as the caller passed it.
bool AfterStates(Monster& robot, float& vx, float turnAfterLook) {
    switch (robot.state) {
        case StateLookAround:
            LookAround(robot);
            // The pyro robot's walk away turns sooner.
            if (robot.state == StateWalkAway && turnAfterLook > 0) robot.turnTimer = turnAfterLook;
            return true;
        case StateWalkAway:
            if (robot.behaviourTimer <= 0)
                robot.state = StatePatrol;
            else
                vx = robot.facing == 1 ? -kWalkSpeed : kWalkSpeed;
            return true;
        case StateHurt:
            if (robot.behaviourTimer <= 0) robot.state = StateLookAround;
            return true;
        default: return false;
    }
}

double Distance(const Monster& robot) { return CentreDistance(GameLevel::PlayerInstance->box, robot.box); }

// Compares left edges, not centres. With equal edges it is false for either facing, while
// FacePlayer settles that tie as left.
bool Faces(const Monster& robot) {
    const float ahead = robot.box.x - GameLevel::PlayerInstance->box.x;
    return robot.facing == 1 ? ahead > 0 : ahead < 0;
}

void FacePlayer(Monster& robot) { robot.facing = GameLevel::PlayerInstance->box.x <= robot.box.x ? 1 : 0; }

}  // namespace walkerrobot

namespace {

constexpr double kStrikeReach = 20;
constexpr double kCloseReach = 14;
constexpr int kStrikeDamage = 5;

}  // namespace

MeleeBot::MeleeBot() { OBJ_REGISTER(MeleeBot); }

MeleeBot::MeleeBot(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(MeleeBot);
    OnMake();
    hp = 3;
    effectOnAttack = true;
    lookTimer = 0;
}

void MeleeBot::OnMake() {
    walkerrobot::Make(*this, "tolvanu:melee robot.png", "tolvanu:fx melee robot.png");
    turnTime = 10.0f;
    ledgeCheck = true;
    creatureCollision = true;
    collideAll = true;
}

void MeleeBot::MyBehavior(float dt, float& vx, float&) {
    lookTimer -= dt;
    if (state == walkerrobot::StatePatrol) {
        const GenericRect<float>& player = GameLevel::PlayerInstance->box;
        // The view ignores facing: it runs 60 pixels to each side of the box's left edge. The
        // timer then bars another such turn for 10 time units.
        if (lookTimer <= 0 && onGround && Collision::Overlaps(player, {box.x - 60, box.y - 8, 120, 34})) {
            lookTimer = 10;
            walkerrobot::FacePlayer(*this);
        }
        const double distance = walkerrobot::Distance(*this);
        if (distance <= kStrikeReach) {
            // A player behind it at distance 12 is struck at once, since 12 <= 14; at 17 the robot
            // turns round first.
            if (walkerrobot::Faces(*this) || distance <= kCloseReach) {
                if (attackCooldown <= 0) {
                    state = StatePrepareAttack;
                    row = 2;
                    frame = 0;
                    frameCount = 4;
                    frameTime = frameTimer = 1.0f;
                    attackCooldown = 2.0f;
                }
            } else {
                // Behind it and not too close: it turns round instead.
                turnTimer = 20;
                facing = facing == 0 ? 1 : 0;
                return;
            }
        } else {
            vx = facing == 1 ? -walkerrobot::kWalkSpeed : walkerrobot::kWalkSpeed;
        }
    } else {
        // The result is not needed: in a state AfterStates doesn't know, such as the wind-up, vx
        // stays untouched.
        walkerrobot::AfterStates(*this, vx, 0);
    }
    behaviourTimer -= dt;
}

void MeleeBot::Attack() {
    // The next behaviour step already leaves this state, so attacking has to stay set until the
    // animation ends for the blow to land.
    state = walkerrobot::StateLookAround;
    attacking = true;
    attackDone = false;
    row = 3;
    frame = 0;
    frameCount = 4;
    frameTime = frameTimer = 1.0f;
}

// The blow lands while the strike shows its second frame; the dog's own invulnerability
// keeps it from landing every frame.
bool MeleeBot::OnAttack() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (frame != 1 || player == nullptr || !attacking) return false;
    // With box.x at 100 and the draw offset of 2, the blow covers 82 to 110 facing left and 98 to
    // 126 facing right, around a body from 100 to 112.
    const GenericRect<float> blow{(facing == 1 ? box.x - 16 : box.x) - static_cast<float>(drawOffsetX), box.y, 28, 28};
    if (Collision::Overlaps(blow, player->box)) player->NotifyDamage(this, kStrikeDamage);
    return false;
}

void MeleeBot::OnAnimationEnd() {
    // Only a strike is cleared here; the end of another animation, such as the wind-up, keeps its
    // row and frame.
    if (!attacking) return;
    attacking = false;
    walkAnim = false;
    row = 0;
    frame = 0;
    frameCount = 0;
}

// Blocked with the way ahead clear: sometimes a jump; anything else: a turn.
void MeleeBot::OnChangeDir(GenericRect<float> ahead) {
    robotsteps::JumpOrTurn(*this, ahead, walkerrobot::StatePatrol, 40);
}

// The base tests for death as soon as this returns, so a fatal hit must have taken its hit points
// by then.
void MeleeBot::OnDamaged(GameObject*, int amount) { robotsteps::Hurt(*this, amount, 5); }

void MeleeBot::OnDie(GameObject*) { shooterrobot::Die(*this); }

// Only the position and the id are read from the spawn arguments; the rest is set by the
// constructor.
void levelcatalog::ProvideMeleeBot() {
    ProvideClass("MeleeBot", [](const SpawnArgs& a) { return MeleeBot(a.x, a.y, a.mobId); });
}
