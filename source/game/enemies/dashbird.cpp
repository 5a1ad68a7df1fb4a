/*
 * The bird has no states to go through: each behaviour step sets the same leftward speed, a hit
 * may first strike back at its source, and death leaves a burst.
 */
#include "game/enemies/dashbird.h"

#include "game/counterhit.h"
#include "game/level/levelclass.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"

namespace {

constexpr float kSpeed = 8;
constexpr int kCounterDamage = 3;
// No state logic applies to it.
constexpr int kNoState = 1337;

}  // namespace

DashBird::DashBird() { OBJ_REGISTER(DashBird); }

DashBird::DashBird(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(DashBird);
    OnMake();
    box.w = 14;
    box.h = 8;
    frameWidth = 16;
    frameHeight = 16;
    row = 0;
    frameCount = 4;
    frameTime = frameTimer = 1.0f;
    drawOffsetY = 6;
    hp = 1;
    hitFlash = false;
    noClip = true;
    creatureCollision = false;
    facing = 1;
    mirrorLeft = true;
    hurtsOnContact = true;
}

void DashBird::OnMake() {
    body = StateSheet("tolvanu:turbirb.png");
    turnTime = 9.0f;
    state = kNoState;
    solid = false;
}

void DashBird::MyBehavior(float, float& vx, float& vy) {
    // The speed is fixed to the left and does not read facing, so changing facing would turn only
    // the picture.
    vx = -kSpeed;
    vy = 0;
}

// The counter-blow goes out while the bird still lives: the dog drops blows from the dead.
void DashBird::OnDamaged(GameObject* source, int amount) {
    if (amount == kCounterHit && source != nullptr) source->NotifyDamage(this, kCounterDamage);
    // A counter hit is subtracted like any other amount, so the ram costs the bird hit points as
    // well.
    hp -= amount;
}

void DashBird::OnDie(GameObject*) {
    Particle* burst = ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x + 4), orvik::ToPixels(box.y + 4), 0,
                                                            0, "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    // The burst starts off to the left, carrying on the bird's flight, and friction slows it down.
    if (burst != nullptr) burst->SetPatternMoveLineFriction({-4, 1}, {0.04f, 0.02f});
}

void levelcatalog::ProvideDashBird() {
    ProvideClass("DashBird", [](const SpawnArgs& a) { return DashBird(a.x, a.y, a.mobId); });
}
