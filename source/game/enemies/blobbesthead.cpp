/*
 * Flies the heads thrown by the boss, the big bouncing one and the small ones of a volley, through
 * one Update that branches on the small flag. A big head's blocked fall goes to Bounce, which
 * counts the landing, drops a blob through DropBlob or, at the last stage, hands the body back
 * with Halt. The stage links it all: it sets the box size, the bounce speed and the sheet column.
 * The recorded blobs let Bounce tell a landing on one of them from a landing on fresh ground. A
 * player's hit takes the other way out, through NotifyDamage to the boss.
 */
#include "game/enemies/blobbesthead.h"

#include "core/app.h"
#include "core/camera.h"
#include "core/gamerand.h"
#include "game/enemies/blobbest.h"
#include "game/enemies/blobbestblob.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "graphics/renderhelp.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "sound/sound.h"

namespace {

constexpr double kBigGravity = 2.5;
constexpr double kSmallGravity = 5.5;
constexpr int kPlayerDamage = 4;
constexpr int kLastStage = 4;

// Size and drawOffsetY add up to 31, 32, 32 and 33 over the four stages, so the foot of the box
// stays within one pixel of the foot of the 32-pixel cell while the head shrinks.
struct StageLook {
    float size;
    float drawOffsetY;
    float drawOffsetX;
};
// The big head by counted landings: it shrinks, its 32 x 32 cell staying put.
constexpr StageLook kStages[] = {{28, 3, 0}, {24, 8, 0}, {16, 16, 4}, {8, 25, 8}};

// A blob dropped beside a wall may be made inside it, where it could never walk back to
// its Blobbest and the gathering would wait for ever: it is slid out toward the body.
constexpr int kMostSlide = 32;

// Makes one blob for a landing head and adds it to the caller's record if one is given. The big
// head passes its own list for OverOwnBlob to search; a small head passes null for both, as it
// ends on the spot.
void DropBlob(float x, float y, GameObject* owner, PoolManager& pools, std::array<GameObject*, 4>* record,
              int* recorded) {
    GameObject* blob = SpawnInCurrentState(BlobbestBlob(x, y, owner));
    if (blob == nullptr) {
        if (owner != nullptr && owner->Is(Types::Get<Blobbest>())) static_cast<Blobbest*>(owner)->notifyLostBlob();
        return;
    }
    // The slide goes toward the middle of the owner: with that at 100 and the blob's centre at 48,
    // the step is +1. With no owner the blob's own left edge stands in, which gives -1.
    const float towardX = owner != nullptr ? owner->box.x + owner->box.w / 2 : blob->box.x;
    const float step = towardX < blob->box.x + blob->box.w / 2 ? -1.0f : 1.0f;
    // Touching a block is no overlap here.
    const auto inside = [&] {
        const GenericRect<float>& b = blob->box;
        return Collision::CheckCollision({b.x + 0.5f, b.y + 0.5f, b.w - 1, b.h - 1}, blob, pools,
                                         GameLevel::CollisionPool, true);
    };
    // The overlap is tested again before each step of one, so a blob that starts free does not
    // move, and one still inside after 32 steps stays where it got to.
    for (int slid = 0; slid < kMostSlide && inside(); ++slid) blob->box.x += step;
    if (record != nullptr && *recorded < static_cast<int>(record->size()))
        (*record)[static_cast<size_t>((*recorded)++)] = blob;
}

}  // namespace

BlobbestHead::BlobbestHead() { OBJ_REGISTER(BlobbestHead); }

// A big head keeps the 16 x 16 box only until its first Update, where SizeByStage makes it 28
// square. Small heads are never resized, so the size set here is final for them.
BlobbestHead::BlobbestHead(GenericPoint<float> start, GenericPoint<float> flight, GameObject* thrower, bool isSmall,
                           bool vanishesOnLanding) {
    OBJ_REGISTER(BlobbestHead);
    box = {start.x, start.y, 16, 16};
    spawnPoint = start;
    dead = false;
    solid = false;
    range = 1800;
    // It flies on wherever the camera is: the body it must bring back waits for it.
    screenBound = false;
    frame = 0;
    row = 0;
    velocity = flight;
    owner = thrower;
    small = isSmall;
    vanishes = vanishesOnLanding;
    // One sheet a form, each looked up once: a volley makes eleven heads in a frame.
    const char* sheet = !small     ? "tolvanu:fogo/fx blobbest1.png"
                        : vanishes ? "tolvanu:fogo/fx blobbest4.png"
                                   : "tolvanu:fogo/fx blobbest3.png";
    sprite = StateSheet(sheet);
    if (small) box.w = box.h = vanishes ? 8.0f : 10.0f;
}

Blobbest* BlobbestHead::Owner() const {
    if (owner == nullptr || !owner->Is(Types::Get<Blobbest>())) return nullptr;
    return static_cast<Blobbest*>(owner);
}

void BlobbestHead::SizeByStage() {
    // The table covers stages 0 to 3. Stage 4, reached on the landing that ends the head, has no
    // look, and the guard keeps it from indexing past the end.
    if (stage < 0 || stage >= static_cast<int>(std::size(kStages))) return;
    const StageLook& look = kStages[stage];
    box.w = box.h = look.size;
    drawOffsetY = look.drawOffsetY;
    if (stage >= 2) drawOffsetX = look.drawOffsetX;
}

bool BlobbestHead::OverOwnBlob() {
    for (int i = 0; i < blobCount; ++i) {
        GameObject* blob = blobs[static_cast<size_t>(i)];
        if (blob == nullptr || blob->IsDead()) continue;
        const GenericRect<float>& b = blob->box;
        const float centreX = b.x + b.w / 2;
        // The head must reach the span from 2 left to 6 right of the blob's centre: for a blob at
        // x 100 and 16 wide, 106 to 114. Vertically the blob counts as 4 high.
        if (b.y <= box.y + box.h && box.y <= b.y + 4 && centreX - 2 <= box.x + box.w && box.x <= centreX + 6)
            return true;
    }
    return false;
}

float BlobbestHead::Bounce() {
    if (bounceTimer <= 0) {
        bounceTimer = 1.0f;
        ++stage;
    }
    // Negative is upward, and each stage bounces lower: -11.8 at stage 1, -10.6 at stage 2, -9.4
    // at stage 3.
    const float bounce = static_cast<float>(stage) * 1.2f - 13;
    // For a non-negative draw the factor runs from 0.70 to 0.99, so the head loses some sideways
    // speed at each bounce and never gains any.
    velocity.x *= static_cast<float>(70 + orvik::GameRand() % 30) / 100;
    // Landing on a blob it dropped takes back the count made above and drops nothing. The bounce
    // speed was worked out before that, so it still belongs to the higher stage.
    if (OverOwnBlob()) {
        --stage;
        return bounce;
    }
    // Stages 1 to 3 each leave a blob; the fourth leaves none and returns the body instead. The
    // sign of the sideways speed tells Halt which way the head was moving.
    if (stage >= kLastStage) {
        if (Blobbest* boss = Owner()) {
            boss->Halt(false, velocity.x > 0);
            boss->box.x = box.x;
        }
        dead = true;
        return bounce;
    }
    if (PoolManager* pools = app::StatePools()) DropBlob(box.x, box.y + box.h - 4, owner, *pools, &blobs, &blobCount);
    return bounce;
}

void BlobbestHead::Update(float dt) {
    if (IsDead()) return;
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    bounceTimer -= dt;
    const double gravity = small ? kSmallGravity : kBigGravity;
    velocity.y = static_cast<float>(static_cast<double>(velocity.y) + gravity * static_cast<double>(dt));
    if (small) {
        // The column follows the arc: 0 while rising, 1 around the top with a speed from 0 to
        // below 2, and 2 when falling faster.
        if (!vanishes) stage = velocity.y < 0 ? 0 : velocity.y < 2 ? 1 : 2;
    } else {
        SizeByStage();
    }
    float dx = velocity.x;
    float dy = velocity.y;
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    // A zero coming back is read as a blocked axis. Only the stored speed is turned; dx stays zero
    // for this update, so the head leaves the wall on the next one.
    if (dx == 0) velocity.x = -velocity.x;
    float stepVy = dy;
    if (dy == 0) {
        if (small) {
            dead = true;
            if (!vanishes) DropBlob(box.x, box.y + box.h - 4, owner, *pools, nullptr, nullptr);
            return;
        }
        // A blocked vertical step may also be a ceiling, so a strip 6 wide and 8 deep is probed
        // under the middle of the foot. A 28-square box at 50, 100 probes x 61 to 67 and y 128 to
        // 136. If nothing is there, the speed stays zero and gravity takes over.
        const GenericRect<float> under{box.x + box.w / 2 - 3, box.y + box.h, 6, 8};
        if (Collision::CheckCollision(under, this, *pools, GameLevel::CollisionPool, true)) stepVy = Bounce();
    }
    velocity.y = stepVy;
    box.y += stepVy * dt;
    box.x += dx * dt;
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(box, player->box)) player->NotifyDamage(this, kPlayerDamage);
}

void BlobbestHead::NotifyDamage(GameObject* source, int) {
    if (small || dead) return;
    // A null source passes as well as the player; any other object is turned away.
    if (source != nullptr && source != GameLevel::PlayerInstance) return;
    Sound::PlayOnce("tolvanu:hit7.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    // Marked dead before the owner is told, so a further hit returns at the top and the boss is
    // notified once.
    dead = true;
    if (owner != nullptr) owner->NotifyDamage(nullptr, Blobbest::KillingHit);
}

void BlobbestHead::Render() {
    const float camX = static_cast<float>(Camera::pos.x);
    const float camY = static_cast<float>(Camera::pos.y);
    if (sprite.IsLoaded()) {
        const int cell = small ? 16 : 32;
        sprite.SetClip(stage * cell, 0, cell, cell);
        sprite.SetFlip(velocity.x <= 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        if (small)
            sprite.Render(orvik::ToPixels(box.x - camX), orvik::ToPixels(box.y - camY), 0);
        else
            sprite.Render(orvik::ToPixels(box.x - camX - drawOffsetX), orvik::ToPixels(box.y - camY - drawOffsetY), 0);
    }
    RenderHelp::DrawSquareColorA(orvik::ToPixels(box.x - camX), orvik::ToPixels(box.y - camY), orvik::ToPixels(box.w),
                                 orvik::ToPixels(box.h), 255, 255, 255, 100, false);
}

void levelcatalog::ProvideBlobbestHead() { ProvidePool<BlobbestHead>("BlobbestHead"); }
