#pragma once

#include "game/enemies/monster.h"
#include "game/enemies/robotsteps.h"

// The two walking robots share their patrol's after-states; these are those steps, for
// either class. Their hurt is robotsteps'.
namespace walkerrobot {

inline constexpr int StatePatrol = 1;
inline constexpr int StateLookAround = 2;
inline constexpr int StateWalkAway = 3;
inline constexpr int StateHurt = robotsteps::StateHurt;
inline constexpr float kWalkSpeed = 5;

// The body, the overlay, the box of 12 x 20 drawn from (x - 2, y - 12), the patrol state.
void Make(Monster& robot, const char* sheet, const char* overlay);
// Something solid at the probe: back to the patrol; else it turns and walks away.
void LookAround(Monster& robot);
// The states that follow a strike or a hurt (2, 3 and 5); false for any other. A
// `turnAfterLook` above 0 replaces the random turn timer of the walk away.
bool AfterStates(Monster& robot, float& vx, float turnAfterLook);
// Centre to centre, and whether the player stands on the side the robot faces.
double Distance(const Monster& robot);
bool Faces(const Monster& robot);
void FacePlayer(Monster& robot);

}  // namespace walkerrobot

// The close-range robot: it patrols, jumps low obstacles, turns to a player it sees, and
// within 20 pixels winds up and strikes for 5 with a 28 x 28 blow.
class MeleeBot : public Monster {
public:
    // The dead pool prototype.
    MeleeBot();
    MeleeBot(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    // The wind-up is over: the strike, which plays on in the look-around state.
    void Attack() override;
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    bool OnAttack() override;
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;

    // Time until it may again turn to a player it sees.
    float lookTimer = 0;
};
