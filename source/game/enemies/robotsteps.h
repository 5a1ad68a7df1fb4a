#pragma once

#include "core/geometry.h"
#include "game/enemies/monster.h"

// The steps every robot that walks or shoots takes alike (the melee, pyro and shooter
// robots): its hurt, and what it does at a wall or an edge while it patrols.
namespace robotsteps {

inline constexpr int StateHurt = 5;

// Knocked away from its facing; the counter-hit only throws it, anything else costs hit
// points. Then the hurt state on the hurt row.
void Hurt(Monster& robot, int amount, int hurtRow);
// At a wall or an edge: on patrol, with nothing solid `ahead` and its jump cooled down,
// it jumps; else it turns. A `jumpChance` of 0 to 100 asks the game's draw too (the draw
// taken only once the patrol and the state's pools allow a jump); below 0 it does not.
void JumpOrTurn(Monster& robot, GenericRect<float> ahead, int patrolState, int jumpChance);

}  // namespace robotsteps
