/*
 * Drives a blob that plays a short appearing row, lies still, and walks to its boss once recalled.
 * MyBehavior reads the boss's recall flag and box afresh at each update, so the boss sends no
 * direct order. The blob answers through two counters of the boss: one for a merge, one from
 * OnEnded while the boss still lives.
 */
#include "game/enemies/blobbestblob.h"

#include "game/enemies/blobbest.h"
#include "game/level/levelclass.h"

namespace {

constexpr int kRowResting = 1;
constexpr int kRowWalkingBack = 2;
constexpr float kWalkBackSpeed = 5;

}  // namespace

BlobbestBlob::BlobbestBlob() {
    OBJ_REGISTER(BlobbestBlob);
    hp = 0;
}

BlobbestBlob::BlobbestBlob(float x, float y, GameObject* blobbest) : Monster(x, y, 99, Normal) {
    OBJ_REGISTER(BlobbestBlob);
    OnMake();
    hp = 1;
    owner = blobbest;
    // No overlay sheet is loaded, so nothing more is drawn.
    effectOnAttack = true;
}

void BlobbestBlob::OnMake() {
    body = StateSheet("tolvanu:fogo/fx blobbest2.png");
    turnTime = 1.0f;
    hitFlash = false;
    box.w = 16;
    box.h = 4;
    drawOffsetY = 11;
    drawOffsetX = 0;
    solid = false;
    creatureCollision = false;
    hurtsOnContact = true;
    appearing = true;
    collideAll = true;
    row = 0;
    frame = 0;
    frameCount = 4;
    frameTime = frameTimer = 0.8f;
    facing = 1;
    idleRow = 6;
    ledgeCheck = false;
    frameWidth = 16;
    frameHeight = 16;
    recallDelay = 10.0f;
    showHitbox = false;
}

// The type check has to come before the cast, since the owner is kept as a plain GameObject.
Blobbest* BlobbestBlob::Owner() const {
    if (owner == nullptr || !owner->Is(Types::Get<Blobbest>())) return nullptr;
    return static_cast<Blobbest*>(owner);
}

void BlobbestBlob::MyBehavior(float dt, float& vx, float&) {
    vx = 0;
    Blobbest* boss = Owner();
    if (boss == nullptr) return;
    const GenericRect<float>& body = boss->box;
    if (boss->recall) {
        // The delay is tested before dt is taken off. Facing 1 is left: with the body at x 80, a
        // blob at x 100 gets a vx of -5.
        if (recallDelay < 0) {
            facing = body.x <= box.x ? 1 : 0;
            vx = facing == 1 ? -kWalkBackSpeed : kWalkBackSpeed;
            row = kRowWalkingBack;
            frameCount = 1;
        }
        recallDelay -= dt;
    }
    const float centreX = box.x + box.w / 2;
    // Only a strip four wide around the blob's centre must meet the body: at x 100 and 16 wide it
    // offers 106 to 110, and touching edges count.
    const bool touchesBody =
        body.y <= box.y + 4 && box.y <= body.y + body.h && body.x <= centreX + 2 && centreX - 2 <= body.x + body.w;
    if (touchesBody && boss->recall) {
        // Merged: gone without a trace or a score.
        hp = 0;
        boss->notifyBlob();
    }
    if (boss->IsDead()) hp = 0;
}

// Ended far from its Blobbest, it can never merge: the gathering counts it as lost.
void BlobbestBlob::OnEnded() {
    Blobbest* boss = Owner();
    if (boss != nullptr && !boss->IsDead()) boss->notifyLostBlob();
}

void BlobbestBlob::OnAnimationEnd() {
    if (!appearing) return;
    row = kRowResting;
    frame = 0;
    frameCount = 1;
    appearing = false;
}

void levelcatalog::ProvideBlobbestBlob() {
    // A blob placed by a level has no boss, so MyBehavior keeps it still.
    ProvideClass("BlobbestBlob", [](const SpawnArgs& a) { return BlobbestBlob(a.x, a.y, nullptr); });
}
