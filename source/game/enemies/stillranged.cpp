/*
 * Builds a stationary shooter on the shared shooterrobot and robotsteps helpers, adding only the
 * decision when to shoot. MyBehavior turns it to the player and moves it into StatePrepareAttack;
 * OnAttack fires and puts it back on watch, where the cooldown set at the start of the attack
 * delays the next one.
 */
#include "game/enemies/stillranged.h"

#include "game/enemies/centredistance.h"
#include "game/enemies/robotsteps.h"
#include "game/enemies/ranged.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"

namespace {

// Centre to centre, the player may come this close before the robot shoots.
constexpr double kReach = 80;

}  // namespace

StillRanged::StillRanged() { OBJ_REGISTER(StillRanged); }

StillRanged::StillRanged(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(StillRanged);
    OnMake();
    // Set after OnMake so that it overrides whatever the shared setup left there.
    hp = 1;
}

void StillRanged::OnMake() {
    shooterrobot::Make(*this, 2, 11);
    ledgeCheck = false;
}

void StillRanged::Attack() { shooterrobot::BeginAttack(*this); }
void StillRanged::OnDamaged(GameObject*, int amount) { robotsteps::Hurt(*this, amount, 5); }
void StillRanged::OnDie(GameObject*) { shooterrobot::Die(*this); }

// It fires and is back on watch, in its standing pose, in the same update.
bool StillRanged::OnAttack() {
    // Repeated calls fire nothing more until attackDone is cleared again.
    if (!attackDone) {
        shooterrobot::Fire(*this);
        attacking = false;
        walkAnim = false;
        row = 0;
        frame = 0;
        frameCount = 0;
        state = StateWatch;
    }
    attackDone = true;
    return true;
}

void StillRanged::MyBehavior(float dt, float& vx, float&) {
    const GenericRect<float>& player = GameLevel::PlayerInstance->box;
    if (state == StateWatch || state == StateShoot) {
        if (CentreDistance(player, box) <= kReach && attackCooldown <= 0) {
            state = StatePrepareAttack;
            row = 2;
            attackCooldown = 10;
            frame = 0;
            frameCount = 2;
            frameTime = frameTimer = 1.5f;
        }
        // Also runs in the update that starts an attack; after that this branch is skipped, so the
        // facing chosen here holds while the shot is prepared.
        facing = box.x > player.x ? 1 : 0;
        vx = 0;
    } else if (state == StateHurt) {
        if (behaviourTimer <= 0) state = StateWatch;
        behaviourTimer -= dt;
    }
}

void levelcatalog::ProvideStillRanged() {
    ProvideClass("StillRanged", [](const SpawnArgs& a) { return StillRanged(a.x, a.y, a.mobId); });
}
