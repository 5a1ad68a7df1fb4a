/*
 * Holds the shared reactions of robots as free functions that write straight into the Monster
 * passed in, so each robot supplies only its own hurt row, patrol state and jump chance.
 */
#include "game/enemies/robotsteps.h"

#include "core/app.h"
#include "core/gamerand.h"
#include "game/counterhit.h"
#include "game/level/gamelevel.h"
#include "sound/sound.h"

namespace robotsteps {

void Hurt(Monster& robot, int amount, int hurtRow) {
    // Cancels any attack under way; the caller's behaviour has to count the timer down and leave
    // the hurt state itself.
    robot.attacking = false;
    robot.state = StateHurt;
    robot.behaviourTimer = 5.0f;
    const bool left = robot.facing != 0;
    if (amount == kCounterHit) {
        // Thrown backwards, unhurt.
        robot.knockback = left ? 6.5f : -6.5f;
        robot.vy = -8;
        Sound::PlayOnce("tolvanu:porrada.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    } else {
        robot.hp -= amount;
        robot.knockback = left ? 1.5f : -1.5f;
        robot.vy = -4;
    }
    robot.row = hurtRow;
    robot.frame = 0;
    robot.frameCount = 0;
}

void JumpOrTurn(Monster& robot, GenericRect<float> ahead, int patrolState, int jumpChance) {
    PoolManager* pools = app::StatePools();
    // A pending turn rules out the jump. The null test must stay ahead of GroundAt, which gets the
    // dereferenced pools.
    if (!robot.turnPending && robot.state == patrolState && pools != nullptr &&
        (jumpChance < 0 || orvik::GameRand() % 100 <= jumpChance) &&
        !robot.GroundAt(ahead, *pools, GameLevel::CollisionPool) && robot.jumpCooldown <= 0) {
        robot.jumping = true;
        robot.onGround = false;
        robot.vy = -10;
        robot.turnTimer = robot.turnTime;
        return;
    }
    robot.turnPending = false;
    robot.turnTimer = robot.turnTime;
    robot.facing = robot.facing == 0 ? 1 : 0;
}

}  // namespace robotsteps
