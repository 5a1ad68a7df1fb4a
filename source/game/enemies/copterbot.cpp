/*
 * The robot patrols, throws, rests and patrols again. The behaviour step starts the throw when the
 * player is seen, the end of the throw animation starts the rest, and the behaviour timer ends it.
 * Facing ties the parts together: the patrol sets it, and the sight cone, the shot and the drawing
 * all follow it. The propeller runs on its own timer, whatever the state.
 */
#include "game/enemies/copterbot.h"

#include <cmath>
#include <cstdlib>

#include "core/camera.h"
#include "game/counterhit.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"

namespace {

constexpr double kSightReach = 100;
constexpr float kConeRadius = 80;
constexpr float kSpeed = 6;
constexpr int kSweep = 64;
constexpr float kShotSpeed = 8;
constexpr float kTwoPi = 6.2831853f;

// The nearest coordinate of [start, start + size] to c.
float Nearest(float c, float start, float size) {
    if (c <= start) return start;
    if (c >= start + size) return start + size;
    return c;
}

}  // namespace

CopterBot::CopterBot() { OBJ_REGISTER(CopterBot); }

CopterBot::CopterBot(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(CopterBot);
    OnMake();
    box.w = 14;
    box.h = 16;
    frameWidth = 16;
    hp = 1;
    knockback = 3.0f;
    frameCount = 1;
    facing = 1;
    hurtsOnContact = true;
    mirrorLeft = true;
    solid = false;
    drawOffsetY = 4;
    vy = 0;
    gravity = 0;
    turnPending = true;
    noClip = true;
    creatureCollision = false;
    spawnPoint = {x, y};
    propellerFrame = 0;
    propellerTimer = 1.0f;
}

void CopterBot::OnMake() {
    body = StateSheet("tolvanu:copterbot.png");
    turnTime = 5.0f;
    state = StatePatrol;
    effect = StateSheet("tolvanu:fx copterbot.png");
    solid = false;
}

void CopterBot::MyBehavior(float dt, float& vx, float& vy) {
    // Only the patrol sets a speed after this, so the robot hangs still while it throws and rests.
    vx = 0;
    vy = 0;
    if (propellerTimer <= 0) {
        propellerFrame = (propellerFrame + 1) % 4;
        propellerTimer = 1.0f;
    }
    propellerTimer -= dt;
    switch (state) {
        case StatePatrol:
            row = 0;
            frameCount = 1;
            if (Sees(GameLevel::PlayerInstance->box) && behaviourTimer <= 0) {
                state = StateThrow;
                row = 1;
                frame = 0;
                frameCount = 2;
                attackDone = false;
                frameTime = frameTimer = 1.5f;
            }
            // This also runs in the step that starts the throw, so the robot moves once more
            // before it stops.
            Patrol(vx);
            break;
        case StateThrow:
            // The shot leaves on the first frame of the throw row; attackDone holds back the
            // further updates of that frame.
            if (frame == 0 && !attackDone) {
                attackDone = true;
                Throw();
            }
            lastVx = 0;
            break;
        case StateRest:
            if (behaviourTimer <= 0) state = StatePatrol;
            lastVx = 0;
            break;
        default: break;
    }
    turnTimer -= dt;
    behaviourTimer -= dt;
}

void CopterBot::Patrol(float& vx) {
    const int d = orvik::ToPixels(box.x - spawnPoint.x);
    // Up to 64 whole pixels from the spawn it keeps its direction. Beyond that the side decides
    // the facing, not a flip, so a robot that is still outside on the next step keeps heading back
    // instead of turning again.
    if (std::abs(d) <= kSweep) {
        vx = facing == 1 ? -kSpeed : kSpeed;
    } else if (d < -kSweep) {
        facing = 0;
        vx = kSpeed;
    } else {
        facing = 1;
        vx = -kSpeed;
    }
}

bool CopterBot::Sees(const GenericRect<float>& player) const {
    if (CentreDistance(player, box) > kSightReach) return false;
    // In degrees the cones span 132 to 137 on the left and 42 to 47 on the right. With y growing
    // downward both point down and ahead, and they enclose the 45 degree path of the shot, so what
    // is seen lies roughly in its line.
    const Cone cone = facing == 1 ? Cone(box.x + 16, box.y + 16, kConeRadius, 2.3038347f, 2.3911011f)
                                  : Cone(box.x, box.y + 16, kConeRadius, 0.7330383f, 0.8203048f);
    return InCone(cone, player);
}

bool CopterBot::InCone(const Cone& cone, const GenericRect<float>& target) {
    // Only the nearest point is tested, so a box that the cone crosses elsewhere can go unseen.
    // Facing right at (100, 100), the cone starts at (100, 116). A player box with its corner at
    // (150, 160) gives 50 across and 44 down, about 41 degrees, and is missed; at (150, 162) it
    // gives about 43 degrees and is seen.
    const float nx = Nearest(cone.x, target.x, target.w);
    const float ny = Nearest(cone.y, target.y, target.h);
    const int dx = orvik::ToPixels(nx) - orvik::ToPixels(cone.x);
    const int dy = orvik::ToPixels(ny) - orvik::ToPixels(cone.y);
    if (cone.radius * cone.radius < static_cast<float>(dx * dx + dy * dy)) return false;
    // A centre inside the box reads an angle of 0.
    float angle = std::atan2(ny - cone.y, nx - cone.x);
    // atan2 gives -pi to pi, while the cone's limits count from 0 to two pi: -90 degrees becomes
    // 270.
    if (angle < 0) angle += kTwoPi;
    if (cone.angleFrom <= cone.angleTo) return cone.angleFrom <= angle && angle <= cone.angleTo;
    // A cone whose start is greater than its end passes through angle 0, so the angle may lie on
    // either side of it. The two cones used by Sees do not do this.
    return angle > cone.angleFrom || angle < cone.angleTo;
}

void CopterBot::Throw() {
    const GenericPoint<float> velocity(facing == 1 ? -kShotSpeed : kShotSpeed, kShotSpeed);
    SpawnInCurrentState(Shuriken(box.x, box.y + 13, velocity, this, -1, false));
}

void CopterBot::OnAnimationEnd() {
    if (state != StateThrow) return;
    row = 0;
    frame = 0;
    frameCount = 1;
    frameTime = frameTimer = 1.5f;
    // The rest state waits for this timer.
    behaviourTimer = 15.0f;
    state = StateRest;
}

void CopterBot::OnDamaged(GameObject*, int amount) {
    // A counter hit takes nothing off.
    if (amount != kCounterHit) hp -= amount;
}

void CopterBot::OnDie(GameObject*) {
    SpawnInCurrentState(HalfDead(box.x - 2, box.y - 4, {1.5f, -3.0f}, 3, 1, false, false, 0));
    SpawnInCurrentState(HalfDead(box.x - 2, box.y - 4, {-1.5f, -3.0f}, 3, 0, false, false, 0));
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x + 4), orvik::ToPixels(box.y + 4), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    state = StatePatrol;
    row = 0;
}

// The body, then the propeller, which never mirrors; no hit blink.
void CopterBot::Render() {
    body.SetFlip(facing != 0 && mirrorLeft ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    body.SetClip(frame * frameWidth, row * frameHeight, frameWidth, frameHeight);
    // The propeller takes its row from the body, so its sheet needs a matching row for the patrol
    // and for the throw.
    effect.SetClip(propellerFrame * frameWidth, row * frameHeight, frameWidth, frameHeight);
    // The cell is 16 wide and the box 14, so one pixel to the left centres the picture on the box.
    const int x = orvik::ToPixels(box.x - static_cast<float>(Camera::pos.x) - 1);
    const int y = orvik::ToPixels(box.y - static_cast<float>(Camera::pos.y) - static_cast<float>(drawOffsetY));
    body.Render(x, y, 0);
    effect.Render(x, y, 0);
}

void levelcatalog::ProvideCopterBot() {
    ProvideClass("CopterBot", [](const SpawnArgs& a) { return CopterBot(a.x, a.y, a.mobId); });
}
