/*
 * Drips onto the ground below and, after three landed drops, hatches a blob that it owns.
 * MyBehavior looks at intervals for a living blob or head of its line and lets the drip row play
 * only if there is none. The end of that row calls OnAnimationEnd, which releases the drop;
 * FallDrop then carries it down and records the landing in growPoint. There x and y are the latest
 * landing place and z is the number of drops so far, which both the hatching and the drawing read.
 */
#include "game/enemies/blobbymaker.h"

#include "core/app.h"
#include "core/camera.h"
#include "game/enemies/blobby.h"
#include "game/enemies/blobbyhead.h"
#include "game/enemies/fixture.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "graphics/renderhelp.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"

namespace {

constexpr float kSearchPeriod = 10.0f;
constexpr float kAfterDrop = 8.0f;
constexpr int kDropsToGrow = 3;
// A drop lifted out of the ground goes up at most this far: a drop buried in a tall
// solid stack stays where it is rather than climbing it pixel by pixel.
constexpr int kMostLift = 1024;

}  // namespace

BlobbyMaker::BlobbyMaker() {
    OBJ_REGISTER(BlobbyMaker);
    hp = 0;
}

BlobbyMaker::BlobbyMaker(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(BlobbyMaker);
    OnMake();
    MakeFixture(*this, x, y, 16, 4, 5.0f);
}

void BlobbyMaker::OnMake() {
    body = StateSheet("tolvanu:fx blobby.png");
    growSprite = StateSheet("tolvanu:blobby.png");
    state = StateDripping;
    solid = false;
}

// A blob or a head that answers to this maker.
bool BlobbyMaker::LineLives() const {
    // Without pools the line counts as gone, so the drip may play.
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return false;
    const int blobType = Types::Get<Blobby>();
    const int headType = Types::Get<BlobbyHead>();
    for (GameObject* object : pools->ScanList(-1)) {
        if (object == nullptr || object->IsDead()) continue;
        // The type is checked before the cast, and the owner is only compared as a pointer.
        if (object->Is(blobType) && static_cast<Blobby*>(object)->owner == this) return true;
        if (object->Is(headType) && static_cast<BlobbyHead*>(object)->owner == this) return true;
    }
    return false;
}

void BlobbyMaker::MyBehavior(float dt, float& vx, float& vy) {
    vx = 0;
    vy = 0;
    dripTimer -= dt;
    if (dripTimer <= 0) {
        frame = 0;
        frameTime = frameTimer = 1.0f;
        dripTimer = kSearchPeriod;
        // The answer holds until the next search, so a line that dies in between is noticed up to
        // ten time units later.
        dripping = !LineLives();
    }
    // Held at its first frame, the drip row never ends.
    if (!dripping) {
        frame = 0;
        row = 0;
    }
    if (dropFalling) FallDrop(dt);
    // While the blob is due, the drip is held off and its timer is set back to 1 at each update,
    // so no search can start. After the hatch, the next search comes one time unit later.
    if (growPoint.z >= kDropsToGrow) {
        dripping = false;
        dripTimer = 1.0f;
        hatchTimer -= dt;
        if (hatchTimer <= 0) {
            hatchTimer = 1.0f;
            growPoint.z = 0;
            // Passing this as owner makes the next LineLives find the blob and keep the maker
            // quiet.
            SpawnInCurrentState(Blobby(growPoint.x - 7, growPoint.y - 3, Blobby::MobHatched, this));
        }
    }
}

void BlobbyMaker::FallDrop(float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    dropSpeed = static_cast<float>(static_cast<double>(dropSpeed) + 3.5 * static_cast<double>(dt));
    // The constant 5 gives the drop a running start: with a dt of 1 it falls 8.5 in the first
    // update and 12 in the second.
    drop.y += (dropSpeed + 5) * dt;
    if (!Collision::CheckCollision(drop, this, *pools, GameLevel::CollisionPool, true)) return;
    // The fall may end well inside a block, so the drop is raised one pixel at a time until it is
    // clear. A drop that sank 6 deep needs about six steps.
    for (int lifted = 0; lifted < kMostLift; ++lifted) {
        if (!Collision::CheckCollision(drop, this, *pools, GameLevel::CollisionPool, true)) break;
        drop.y -= 1;
    }
    dropFalling = false;
    // A later drop moves the growth to its own landing place; only the count adds up.
    growPoint.x = drop.x;
    growPoint.y = drop.y + 1;
    growPoint.z += 1;
}

void BlobbyMaker::OnAnimationEnd() {
    dripping = false;
    frame = 0;
    frameTime = frameTimer = 5.0f;
    dripTimer = kAfterDrop;
    dropFalling = true;
    dropSpeed = 0;
    // The drop is drawn 2 wide, so taking 1 off centres it under the maker.
    drop.x = static_cast<float>(static_cast<double>(box.x) + box.w / 2.0 - 1);
    drop.y = static_cast<float>(static_cast<double>(box.y) + box.h / 2.0);
}

bool BlobbyMaker::OnRender() {
    const float camX = static_cast<float>(Camera::pos.x);
    const float camY = static_cast<float>(Camera::pos.y);
    if (dropFalling) {
        // The level's third shade, whatever its palette.
        const unsigned int colour = GameLevel::c_rep.Get(RenderHelp::FormatRGBA(121, 202, 40, 255));
        // The packed colour is taken apart from the low byte upward.
        RenderHelp::DrawSquareColorA(orvik::ToPixels(drop.x - camX), orvik::ToPixels(drop.y - camY), 2, 2,
                                     static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                     static_cast<int>((colour >> 16) & 0xFF), 255, false);
    }
    if (growPoint.z > 0 && growSprite.IsLoaded()) {
        // Each landed drop shows the next 16-wide column: one drop clips at 0, two at 16 and three
        // at 32.
        growSprite.SetClip(orvik::ToPixels(growPoint.z - 1) * 16, 0, 16, 32);
        growSprite.Render(orvik::ToPixels(growPoint.x - camX - 7), orvik::ToPixels(growPoint.y - camY - 30), 0);
    }
    return true;
}

void levelcatalog::ProvideBlobbyMaker() {
    ProvideClass("BlobbyMaker", [](const SpawnArgs& a) { return BlobbyMaker(a.x, a.y, a.mobId); });
}
