#include "game/enemies/blobbytube.h"

#include "game/enemies/blobbyhead.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/enemysheet.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"

namespace {

constexpr double kReach = 64;
constexpr float kHeadSpeed = 12;

}  // namespace

BlobbyTube::BlobbyTube() {
    OBJ_REGISTER(BlobbyTube);
    hp = 0;
}

BlobbyTube::BlobbyTube(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(BlobbyTube);
    OnMake();
    box = {x, y, 16, 4};
    frameWidth = 16;
    frameHeight = 48;
    hp = 9999;
    knockback = 0;
    frameCount = 8;
    frameTime = frameTimer = 3.0f;
    hurtsOnContact = false;
    mirrorLeft = false;
    facing = 1;
    noClip = true;
    // It hangs where it was placed even in an update without a player.
    noFall = true;
    creatureCollision = false;
    drawOffsetY = 0;
    hitFlash = false;
    silentHit = true;
    launched = false;
}

void BlobbyTube::OnMake() {
    body = EnemySheet("tolvanu:blobby tube.png", 1, 1.0f, 1, false);
    state = StateIdle;
    solid = false;
}

void BlobbyTube::MyBehavior(float, float& vx, float& vy) {
    vx = 0;
    vy = 0;
    const GenericPlayer* player = GameLevel::PlayerInstance;
    if (state == StateIdle) {
        if (CentreDistance(player->box, box) > kReach) return;
        state = StateOpening;
        row = 1;
        frame = 0;
        frameTime = frameTimer = 0.7f;
    } else if (state == StateOpening && frame == 1 && !launched) {
        facing = player->box.x <= box.x ? 1 : 0;
        const float cx = box.x + box.w / 2;
        const float cy = box.y + box.h / 2;
        const bool left = facing == 1;
        const GenericPoint<float> start(left ? cx - 3 : cx - 2, cy + 16);
        SpawnInCurrentState(BlobbyHead(start, GenericPoint<float>(left ? -kHeadSpeed : kHeadSpeed, 0), nullptr));
        launched = true;
    }
}

void BlobbyTube::OnAnimationEnd() {
    if (state != StateOpening) return;
    row = 2;
    frame = 0;
    frameCount = 1;
    frameTime = frameTimer = 8.0f;
    state = StateOpen;
}

void levelcatalog::ProvideBlobbyTube() {
    ProvideClass("BlobbyTube", [](const SpawnArgs& a) { return BlobbyTube(a.x, a.y, a.mobId); });
}
