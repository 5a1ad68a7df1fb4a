/*
 * The pipe goes through three states, idle, opening and open. The behaviour step watches the
 * player's distance and starts the opening row, and the end of that row's animation settles the
 * pipe in its last state. The head leaves in between, from the behaviour step on the row's second
 * frame.
 */
#include "game/enemies/blobbytube.h"

#include "game/enemies/blobbyhead.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/fixture.h"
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
    MakeFixture(*this, x, y, 48, 8, 3.0f);
    launched = false;
}

void BlobbyTube::OnMake() {
    body = StateSheet("tolvanu:blobby tube.png");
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
        // The side is chosen at launch, not when the opening starts, so a player who crosses over
        // meanwhile is still fired at. Equal x counts as left.
        facing = player->box.x <= box.x ? 1 : 0;
        const float cx = box.x + box.w / 2;
        const float cy = box.y + box.h / 2;
        const bool left = facing == 1;
        const GenericPoint<float> start(left ? cx - 3 : cx - 2, cy + 16);
        SpawnInCurrentState(BlobbyHead(start, GenericPoint<float>(left ? -kHeadSpeed : kHeadSpeed, 0), nullptr));
        // Frame 1 can last several updates, and without this flag each would launch another head.
        launched = true;
    }
}

void BlobbyTube::OnAnimationEnd() {
    if (state != StateOpening) return;
    row = 2;
    frame = 0;
    frameCount = 1;
    frameTime = frameTimer = 8.0f;
    // No branch of the behaviour step handles this state, so the pipe cannot fire again.
    state = StateOpen;
}

void levelcatalog::ProvideBlobbyTube() {
    ProvideClass("BlobbyTube", [](const SpawnArgs& a) { return BlobbyTube(a.x, a.y, a.mobId); });
}
