#pragma once

#include "game/enemies/monster.h"
#include "game/enemies/robotsteps.h"

// The two small shooter robots share their sheets, their attack and their death; these
// are those shared steps, for either class. Their hurt is robotsteps'.
namespace shooterrobot {

// The states both robots share: the one each starts and settles in (the patrol, the
// watch), the shot and the hurt.
inline constexpr int StateStart = 7;
inline constexpr int StateShoot = 8;
inline constexpr int StateHurt = robotsteps::StateHurt;

// The sheets, the hit point, the patrol state and the short box (12 x 20).
void Make(Monster& robot, int drawOffsetX, int drawOffsetY);
// The attack row's four frames; the shot leaves in the same update.
void BeginAttack(Monster& robot);
// Two halves of the small remains sheet, the right-flying one first.
void Die(Monster& robot);
// A straight plain shot from (x, y - 2) at 14 in the robot's facing.
void Fire(Monster& robot);

}  // namespace shooterrobot

// The patrolling shooter: it walks, jumps low obstacles, turns to face a player it
// sees, stops to shoot when the player is just in front of it, then turns its back and
// walks away for a while before it faces the player again.
class Ranged : public Monster {
public:
    static constexpr int StatePatrol = shooterrobot::StateStart;
    static constexpr int StateShoot = shooterrobot::StateShoot;
    static constexpr int StateRetreat = 9;
    static constexpr int StateHurt = shooterrobot::StateHurt;

    // The dead pool prototype.
    Ranged();
    Ranged(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override;
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    bool OnAttack() override;
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;

    // Time until it may again turn to face a player it sees.
    float lookTimer = 0;

private:
    void Patrol(float& vx);
};
