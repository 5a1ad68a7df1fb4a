// What changes the dog's hit points: damage, the refill, the ice freeze, the blinking
// after a hit, the victory pose and the death particle.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/bosses/boss.h"
#include "game/counterhit.h"
#include "game/enemies/monster.h"
#include "game/enemies/projectile.h"
#include "game/level/gamelevel.h"
#include "game/player/player.h"
#include "game/save/savestate.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"

namespace {

// A shot is sent back when a slash faces it; never the boss's own.
bool Deflects(Player& player, GameObject* source) {
    if (!source->Is(Types::Get<Projectile>())) return false;
    auto* shot = static_cast<Projectile*>(source);
    if (!shot->CanDamage(&player) || !player.slashing) return false;
    if (Boss::instance != nullptr && shot->owner == Boss::instance) return false;
    return (player.facing == 1 && player.box.x >= shot->box.x) || (player.facing == 0 && shot->box.x >= player.box.x);
}

}  // namespace

void Player::HurtSound() {
    if (hurtSoundCooldown > 0) return;
    hurtSoundCooldown = 8;
    PlayPlayerSound("tolvanu:hit9.wav");
}

void Player::NotifyDamage(GameObject* source, int amount) {
    const bool wasDead = hp <= 0;
    if (amount < 0) {
        if (amount >= -98)
            healCount = -amount;
        else if (SaveState::Dificulty != 0)
            GenericPlayer::Lives = std::min(GenericPlayer::Lives, GenericPlayer::kMostLives - 1) + 1;
        else
            healCount = 20;
        return;
    }
    if (Boss::instance == nullptr) return;
    if (source != nullptr) {
        if (source->IsDead()) return;
        if (Deflects(*this, source)) {
            source->NotifyDamage(this, 1);
            return;
        }
    }
    if (inputLocked) return;
    const bool dashWasOn = dashing;
    if (dashing) DisableDash();
    if (!(invulnTimer > 0 && amount <= 100)) {
        const bool shot = source == nullptr || source->Is(Types::Get<Projectile>());
        const bool heavy =
            !shot && source->Is(Types::Get<Monster>()) && static_cast<Monster*>(source)->mobType == Heavy;
        if (heavy) {
            // A heavy enemy throws the player back but never hurts it.
            source->NotifyDamage(this, 0);
            vy = -9;
            slashing = false;
            slashQueue = 0;
            bounced = dashWasOn;
            const float push = dashWasOn ? 3.0f : 8.0f;
            knockback = facing == 1 ? push : -push;
            if (!dashWasOn) HurtSound();
        } else if (!shot && dashWasOn) {
            // The dash hit: the source takes the blow and the player bounces off unhurt.
            source->NotifyDamage(this, kCounterHit);
            iceSpeed = 0;
            invulnTimer = 1.0f;
            vy = -9;
            slashing = false;
            slashQueue = 0;
            bounced = true;
            knockback = facing == 1 ? 3.0f : -3.0f;
        } else {
            visible = true;
            // A script may send any int: the hit points stop at the end of their range.
            hp = static_cast<int>(
                std::max<int64_t>(int64_t{hp} - amount, int64_t{std::numeric_limits<int>::min()}));
            blinkTimer = invulnTimer / 10 - 1;
            invulnTimer += 10;
            vy = -9;
            slashing = false;
            slashQueue = 0;
            bounced = false;
            knockback = facing == 1 ? 8.0f : -8.0f;
            HurtSound();
        }
    }
    if (hp <= 0 && !wasDead) {
        Particle* remains = ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y - 16),
                                                                  0, 0, "tolvanu:doge death.png", 1, 100, 0);
        if (remains != nullptr) remains->SetPatternMoveLine({0, 0}, {0, 0.03f});
    }
}

// One point a time unit; a refill that finds the body full ends at once.
void Player::HealthLoop(float dt) {
    if (healCount <= 0) return;
    // A refill waits for a running finisher: taking Combo over would strand the body hidden.
    if (Combo != 0 && Combo != 9) return;
    Combo = 9;
    bool ended = false;
    healTimer -= dt;
    if (healTimer <= 0) {
        healTimer = 1.0f;
        healCount -= 1;
        hp += 1;
        ended = healCount <= 0;
    } else {
        ended = hp > 19;
    }
    if (!ended) return;
    Combo = 0;
    healCount = 0;
    healTimer = 0;
    hp = std::min(hp, 20);
}

void Player::FreezeePlayer() {
    if (freezeTimer > 0 || invulnTimer > 0) return;
    freezeShake = 0;
    freezeTimer = 20;
    freezePresses = 0;
}

void Player::FreezePress() {
    freezePresses += 1;
    freezeShake += 0.5f;
}

void Player::FreezeStep(float dt) {
    if (freezeTimer <= 0) return;
    freezeTimer -= dt;
    if (freezeShake > 0) freezeShake -= dt;
    row = 23;
    column = 0;
    frameCount = 1;
    if (freezeTimer > 0 && freezePresses <= 4) return;
    struct Piece {
        GenericPoint<float> velocity, acceleration;
    };
    const Piece pieces[4] = {{{-5, -6}, {0.01f, 0.1f}},
                             {{5, -6}, {-0.01f, 0.1f}},
                             {{2.5f, -8}, {-0.01f, 0.08f}},
                             {{-2.5f, -8}, {0.01f, 0.08f}}};
    for (const Piece& piece : pieces) {
        Particle* shard = ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                                                "tolvanu:fx icebreak.png", 2, 0.5f, 6);
        if (shard != nullptr) shard->SetPatternMoveLineFriction(piece.velocity, piece.acceleration);
    }
    freezePresses = 0;
    freezeTimer = 0;
    NotifyDamage(nullptr, 1);
}

// The blinking quickens as the invulnerability runs out.
void Player::Blink(float dt) {
    if (invulnTimer >= 0) {
        invulnTimer -= dt;
        if (blinkTimer <= 0 && !bounced) {
            visible = !visible;
            blinkTimer = invulnTimer / 10 + 0.2f;
        } else {
            blinkTimer -= dt;
        }
    }
    if (invulnTimer < 0) visible = true;
}

void Player::VictoryStep(float dt, PoolManager& pools) {
    row = 19;
    column = 0;
    frameCount = 0;
    float dx = 0;
    float dy = 15;
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, pools, GameLevel::CollisionPool, 0.5f, true);
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, pools, GameLevel::CreaturePool, 0.5f, true);
    box.x += dx * dt;
    box.y += dy * dt;
}
