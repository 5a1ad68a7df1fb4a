#include "game/enemies/succinator.h"

#include <algorithm>
#include <cmath>

#include "game/counterhit.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"

namespace {

// Centre to centre, the player may come this close before a resting creature opens.
constexpr double kWakeReach = 200;
constexpr float kConeRadius = 128;
// The cone's angle range in radians, y pointing down: 169 to 191 degrees facing left,
// 349 through 0 to 11 degrees facing right.
constexpr float kLeftFrom = 2.9496064f;
constexpr float kLeftTo = 3.3335788f;
constexpr float kRightFrom = 6.091199f;
constexpr float kRightTo = 0.19198622f;
constexpr double kTwoPi = 6.2831853;
constexpr float kPushSpeed = 4;

// The point of the span [from, from + size] nearest to p: an edge, or p inside it.
float Nearest(float p, float from, float size) {
    if (from >= p) return from;
    if (from + size > p) return p;
    return from + size;
}

}  // namespace

Succinator::Succinator() { OBJ_REGISTER(Succinator); }

Succinator::Succinator(float x, float y, int side, bool spitting, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(Succinator);
    facing = side;
    spits = spitting;
    OnMake();
    drawOffsetX = facing == 1 ? 6 : 2;
    box = {facing == 1 ? x : x + 4, y - 16, 24, 20};
}

void Succinator::OnMake() {
    body = StateSheet("tolvanu:cold/succinator.png");
    frameWidth = frameHeight = 32;
    effect = StateSheet("tolvanu:cold/fx succinator.png", 10);
    if (effect.IsLoaded()) {
        effect.SetGrid(32, 32);
        effect.SetFrame(0, spits ? 1 : 0);
    }
    // The overlay plays its own animation.
    effectClip = false;
    effectOffsetX[0] = -38;
    effectOffsetX[1] = 38;
    solid = true;
    hp = 6;
    state = StateRest;
    turnTime = 9.0f;
    // Its start-up drift keeps the behaviour off for the first 1.5 time units.
    knockback = 3.0f;
    frameCount = 5;
    drawOffsetY = 11;
    hurtsOnContact = false;
    ledgeCheck = false;
}

void Succinator::MyBehavior(float dt, float& vx, float&) {
    vx = 0;
    effect.Update(dt);
    effectAlways = false;
    if (state == StateOpening) {
        if (behaviourTimer <= 0) {
            row = 2;
            frame = 0;
            frameCount = 3;
            frameTime = frameTimer = 1.7f;
            state = StateOpened;
            cycleCount = 0;
        }
    } else if (state == StateRest && row != 0) {
        Push(*GameLevel::PlayerInstance);
    } else if (state == StateRest) {
        Rest();
    }
    behaviourTimer -= dt;
}

void Succinator::Rest() {
    frame = 0;
    if (CentreDistance(GameLevel::PlayerInstance->box, box) > kWakeReach || behaviourTimer > 0) return;
    state = StateOpening;
    row = 1;
    frame = 0;
    frameCount = 2;
    cycleCount = 0;
    frameTime = frameTimer = 1.0f;
    behaviourTimer = 5;
}

float Succinator::ConePush(const GenericRect<float>& player) const {
    const bool left = facing == 1;
    const float ox = box.x + box.w * 0.5f + (left ? 8.0f : -8.0f);
    const float oy = box.y + box.h * 0.5f - 2;
    const float nx = Nearest(ox, player.x, player.w);
    const float ny = Nearest(oy, player.y, player.h);
    // Whole pixels; an origin inside a span is no distance along it.
    const int dx = nx == ox ? 0 : orvik::ToPixels(nx) - orvik::ToPixels(ox);
    const int dy = ny == oy ? 0 : orvik::ToPixels(ny) - orvik::ToPixels(oy);
    if (dx * dx + dy * dy > static_cast<int>(kConeRadius * kConeRadius)) return 0;
    double angle = std::atan2(ny - oy, nx - ox);
    if (angle < 0) angle += kTwoPi;
    const bool inside = left ? angle >= kLeftFrom && angle <= kLeftTo : angle > kRightFrom || angle < kRightTo;
    if (!inside) return 0;
    const double cx = static_cast<double>(player.x) + player.w * 0.5 - ox;
    const double cy = static_cast<double>(player.y) + player.h * 0.5 - oy;
    const double d = std::sqrt(cx * cx + cy * cy);
    const double strength = std::clamp(std::exp(1 - (d / 140) * (d / 140)) - 1, 0.3, 1.2);
    // Towards the creature when swallowing, away when spitting.
    const float sign = (left != spits) ? kPushSpeed : -kPushSpeed;
    return static_cast<float>(sign * strength);
}

void Succinator::Push(GenericPlayer& player) {
    effectAlways = true;
    const float push = ConePush(player.box);
    // The last creature to push in a frame wins.
    if (push != 0) player.pushX = push;
}

void Succinator::OnAnimationEnd() {
    cycleCount -= 1;
    switch (state) {
        case StateOpening:
            frameTime = frameTimer = 1.7f;
            frame = 1;
            break;
        case StateOpened:
            if (cycleCount > 0) break;
            frameTime = frameTimer = 0.8f;
            row = 3;
            frame = 0;
            frameCount = 2;
            cycleCount = kActiveCycles;
            state = StateRest;
            break;
        case StateRest:
            if (row != 3 || cycleCount > 0) break;
            row = 4;
            frame = 0;
            cycleCount = 0;
            frameCount = 3;
            state = StateClosing;
            break;
        case StateClosing:
            if (cycleCount > 0) break;
            row = 5;
            frame = 0;
            cycleCount = 0;
            frameCount = 2;
            frameTime = frameTimer = 1.0f;
            state = StateClosed;
            break;
        case StateClosed:
            behaviourTimer = 10;
            frameTime = frameTimer = 1.7f;
            state = StateRest;
            row = 0;
            frame = 0;
            frameCount = 1;
            break;
        default: break;
    }
}

// It never turns: the turn timer just starts over.
void Succinator::OnChangeDir(GenericRect<float>) {
    if (state == StateRest) turnTimer = turnTime;
}

// Slashes cost hit points; the counter-hit changes nothing, nor does any hit change the phase.
void Succinator::OnDamaged(GameObject*, int amount) {
    if (amount != kCounterHit) hp -= amount;
}

void Succinator::OnDie(GameObject*) {
    SpawnHalves({.at = {box.x - 2, box.y - 4}, .row = 9, .big = true});
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x + 4), orvik::ToPixels(box.y + 4), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
}

void levelcatalog::ProvideSuccinator() {
    ProvideClass("Succinator", [](const SpawnArgs& a) { return Succinator(a.x, a.y, a.facing, a.flag, a.mobId); });
}
