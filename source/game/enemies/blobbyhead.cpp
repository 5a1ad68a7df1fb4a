/*
 * Carries a thrown head along its arc until it turns into a blob or is destroyed. Update adds
 * gravity, lets the collision step cut the speed, then decides from a blocked vertical step
 * whether to spawn the blob that follows. The owner is passed on unchanged from blob to head to
 * blob, which is how a maker recognises its line.
 */
#include "game/enemies/blobbyhead.h"

#include "core/app.h"
#include "core/camera.h"
#include "game/enemies/blobby.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "sound/sound.h"

namespace {

constexpr double kGravity = 2.5;
constexpr int kPlayerDamage = 4;

}  // namespace

BlobbyHead::BlobbyHead() { OBJ_REGISTER(BlobbyHead); }

BlobbyHead::BlobbyHead(GenericPoint<float> start, GenericPoint<float> flight, GameObject* lineOwner) {
    box = {start.x, start.y, 8, 8};
    spawnPoint = start;
    dead = false;
    solid = false;
    range = 1800;
    // It flies on wherever the camera is; the range alone ends a lost head.
    screenBound = false;
    velocity = flight;
    owner = lineOwner;
    groundTouches = 0;
    OBJ_REGISTER(BlobbyHead);
    sprite = StateSheet("tolvanu:fx blobby2.png");
}

void BlobbyHead::Update(float dt) {
    if (IsDead()) return;
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    velocity.y = static_cast<float>(static_cast<double>(velocity.y) + kGravity * static_cast<double>(dt));
    float vx = velocity.x;
    float vy = velocity.y;
    Collision::AdjustCollision(vx, vy, dt, this, *pools, GameLevel::CollisionPool, true);
    // The blocked vx stays zero for this update; the turned speed takes effect on the next.
    if (vx == 0) velocity.x = -velocity.x;
    if (vy == 0) {
        // The first contact only turns it; from the second on, ground right under it
        // makes it a blob.
        if (groundTouches > 0) {
            // The probe is as wide as the box and 8 deep: a head at 40, 60 tests x 40 to 48 and y
            // 68 to 76. A ceiling blocks the step too, but has no ground under the head.
            const GenericRect<float> under{box.x + box.w / 2 - 4, box.y + box.h, 8, 8};
            if (Collision::CheckCollision(under, this, *pools, GameLevel::CollisionPool, true)) {
                SpawnInCurrentState(Blobby(box.x, box.y, Blobby::MobFromHead, owner));
                dead = true;
            }
        }
        // Raised after the test, so the first contact can never make a blob, even on flat ground.
        // A ceiling contact counts as well.
        ++groundTouches;
    }
    // A blocked step also wipes out the gathered fall speed, so gravity starts again from zero.
    velocity.y = vy;
    box.x += vx * dt;
    box.y += vy * dt;
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(box, player->box)) player->NotifyDamage(this, kPlayerDamage);
}

void BlobbyHead::NotifyDamage(GameObject* source, int) {
    if (dead) return;
    if (source != nullptr && source != GameLevel::PlayerInstance) return;
    Sound::PlayOnce("tolvanu:hit7.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    // No blob is made here, so shooting down the head ends this branch of the line.
    dead = true;
}

void BlobbyHead::Render() {
    if (!sprite.IsLoaded()) return;
    sprite.SetClip(0, 0, 16, 16);
    sprite.SetFlip(velocity.x <= 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    sprite.Render(orvik::ToPixels(box.x - static_cast<float>(Camera::pos.x)),
                  orvik::ToPixels(box.y - static_cast<float>(Camera::pos.y)), 0);
}

void levelcatalog::ProvideBlobbyHead() { ProvidePool<BlobbyHead>("BlobbyHead"); }
