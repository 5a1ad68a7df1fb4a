// What the dog does with what it touches: the contacts it keeps for the crush test,
// riding belts and platforms, standing on ice, and the contact damage of enemies.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/app.h"
#include "core/orvik.h"
#include "game/blocks/collisionblock.h"
#include "game/blocks/conveyourbelt.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/pistonblock.h"
#include "game/blocks/slipperyblock.h"
#include "game/bosses/boss.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "objects/collision.h"

namespace {

orvik::outstream out;

constexpr int kCrushDamage = 1999;

// How far b sinks into a on the side of a that b's centre lies on; 0 when apart.
double SideDepth(const GenericRect<float>& a, const GenericRect<float>& b) {
    if (!Collision::Overlaps(a, b)) return 0;
    const double ax = static_cast<double>(a.x) + 0.5 * static_cast<double>(a.w);
    const double ay = static_cast<double>(a.y) + 0.5 * static_cast<double>(a.h);
    const double bx = static_cast<double>(b.x) + 0.5 * static_cast<double>(b.w);
    const double by = static_cast<double>(b.y) + 0.5 * static_cast<double>(b.h);
    double angle = std::atan2(by - ay, bx - ax) * 180.0 / std::numbers::pi;
    if (angle < 0) angle += 360.0;
    double gap = 0;
    if (angle <= 45 || angle > 315)
        gap = static_cast<double>(b.x) - (static_cast<double>(a.x) + static_cast<double>(a.w));
    else if (angle <= 135)
        gap = static_cast<double>(b.y) - (static_cast<double>(a.y) + static_cast<double>(a.h));
    else if (angle <= 225)
        gap = static_cast<double>(b.x) + static_cast<double>(b.w) - static_cast<double>(a.x);
    else
        gap = static_cast<double>(b.y) + static_cast<double>(b.h) - static_cast<double>(a.y);
    return std::fabs(std::trunc(gap));
}

}  // namespace

void Player::AddContact(GameObject* block) {
    // The crush test needs two entries and the deepest: extras beyond the room are dropped.
    if (contactCount >= kContacts) return;
    contacts[contactCount++] = block;
}

void Player::NotifyCollision(GameObject* other) {
    if (other == nullptr) return;
    if (other->Is(Types::Get<CollisionBlock>()) && Collision::Overlaps(other->box, box)) {
        for (int i = 0; i < contactCount; ++i)
            if (contacts[i] == other) return;
        AddContact(other);
        return;
    }
    if (other->Is(Types::Get<PistonBlock>())) {
        AddContact(other);
        return;
    }
    if (other->Is(Types::Get<SlipperyBlock>()) && other->box.y > box.y + box.h) {
        onIce = true;
        return;
    }
    if (other->Is(Types::Get<ConveyourBelt>())) {
        RideBelt(other, static_cast<ConveyourBelt*>(other)->displacement);
        return;
    }
    if (other->Is(Types::Get<MovingBlock>())) {
        RidePlatform(static_cast<MovingBlock*>(other));
        return;
    }
    const bool boss = other->Is(Types::Get<Boss>());
    if (boss || other->Is(Types::Get<Monster>())) {
        if (invulnTimer > 0) return;
        if (boss)
            NotifyDamage(other, static_cast<Boss*>(other)->contactDamage);
        else if (static_cast<Monster*>(other)->hurtsOnContact)
            NotifyDamage(other, 1);
        return;
    }
    if (other != this) other->NotifyCollision(this);
}

// A blocked carry is recorded twice, so that a belt pushing the body into a wall crushes it.
void Player::RideBelt(GameObject* belt, GenericPoint<float> displacement) {
    AddContact(belt);
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    const GenericRect<float> moved{box.x + displacement.x, box.y + displacement.y, box.w, box.h};
    if (Collision::CheckCollision(moved, this, *pools, GameLevel::CollisionPool, true)) {
        AddContact(belt);
        return;
    }
    box.x = moved.x;
    box.y = moved.y;
}

// Whatever blocks the carry is recorded, the platform itself included when it does.
void Player::RidePlatform(MovingBlock* platform) {
    AddContact(platform);
    const GenericPoint<float> v = platform->velocity;
    const GenericPoint<float> d = platform->displacement;
    if ((v.x == 0 && v.y == 0) || (d.x == 0 && d.y == 0)) return;
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    const GenericRect<float> moved{box.x + d.x, box.y + d.y, box.w, box.h};
    bool blocked = false;
    for (GameObject* other : pools->ScanList(GameLevel::CollisionPool)) {
        if (other == nullptr || other == this || !Collision::Overlaps(other->box, moved)) continue;
        if (other->IsDead() || !other->solid) continue;
        AddContact(other);
        blocked = true;
    }
    if (blocked) return;
    box.x = moved.x;
    box.y = moved.y;
    walkBoost = v;
    platform->riderFraction = box.x - std::trunc(box.x);
}

bool Player::ProcessCrushing() {
    if (contactCount < 2) {
        contactCount = 0;
        crushReported = false;
        return true;
    }
    double depth = 0;
    for (int i = 0; i < contactCount; ++i) {
        GameObject* contact = contacts[i];
        // A contact that died since it was recorded holds nobody.
        if (contact == nullptr || contact->IsDead()) continue;
        depth = std::max({depth, SideDepth(box, contact->box), SideDepth(contact->box, box)});
    }
    if (depth <= 1) {
        contactCount = 0;
        crushReported = false;
        return true;
    }
    if (!crushReported) {
        out << static_cast<int>(std::min(depth, 1e9)) << ":" << contactCount << "\n";
        out << "Afundou e morreu.\n";
        crushReported = true;
    }
    const int hpBefore = hp;
    NotifyDamage(this, kCrushDamage);
    if (hp != hpBefore) return false;
    // Refused (no boss, or locked): the body goes on and the next frame tests afresh.
    contactCount = 0;
    return true;
}

void Player::IceStep(float& dx, float dt) {
    if (onIce) {
        if (iceFrames == 0) iceSpeed = lastDx;
        if (dx != 0) {
            // From a standstill pushing left counts as along the slide.
            const bool rightward = iceSpeed > 0;
            if (dx > 0)
                iceSpeed += (rightward ? 2.8f : 3.6f) * dt;
            else
                iceSpeed -= (rightward ? 3.6f : 2.8f) * dt;
        } else if (iceSpeed > 0.8f || iceSpeed < -0.8f) {
            iceSpeed += (iceSpeed > 0 ? -0.9f : 0.9f) * dt;
            iceSpeed = std::clamp(iceSpeed, -15.0f, 15.0f);
        } else {
            iceSpeed = 0;
        }
        iceFrames += 1;
        dx = iceSpeed;
        onGround = true;
        onIce = false;
        return;
    }
    iceFrames = 0;
    if (onGround) {
        iceSpeed = 0;
    } else if (iceSpeed > 2.8f) {
        // Sliding right off the ice keeps on until the landing.
        const float brake = dx < 0 ? 3.3f : (dx == 0 ? 1.4f : 0.0f);
        iceSpeed = std::max(-22.0f, iceSpeed - brake * dt);
        const float v = std::max(iceSpeed, dx - iceSpeed);
        dx = dx > 0 ? std::max(8.0f, v) : v;
    } else if (iceSpeed < -2.8f) {
        const float brake = dx > 0 ? 3.3f : (dx == 0 ? 1.4f : 0.0f);
        iceSpeed = std::min(22.0f, iceSpeed + brake * dt);
        const float v = std::min(iceSpeed, dx - iceSpeed);
        dx = dx < 0 ? std::min(-8.0f, v) : v;
    } else {
        iceSpeed = 0;
    }
}
