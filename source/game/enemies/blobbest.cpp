/*
 * Runs a boss that gathers three blobs into a full form, attacks, and must gather again.
 * MyBehavior steps through the timed states, while OnAnimationEnd moves on from the full form and
 * the wind-up. The first full form leads through a pause that releases the player and then to a
 * head throw; later ones choose at random between that throw and a volley. absorbed, lostBlobs and
 * recall tie the attacks to the gathering: recall must be set before the count is checked, and
 * lost blobs count as gathered.
 */
#include "game/enemies/blobbest.h"

#include "core/app.h"
#include "core/camera.h"
#include "core/gamerand.h"
#include "game/blocks/collisionblock.h"
#include "game/enemies/blobbestblob.h"
#include "game/enemies/blobbesthead.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"

namespace {

constexpr int kRowGathering = 0;
constexpr int kRowFullForm = 1;
constexpr int kRowHeadThrow = 2;
constexpr int kRowWindUp = 3;
constexpr int kRowVolley = 4;
// The hidden body's drop below where it stood.
constexpr float kHideDrop = 64;
constexpr float kCameraGlide = 7;
constexpr int kVolleyHeads = 11;
constexpr int kBlobsToFullForm = 3;
// The arena's two walls, each two blocks high, in the order they are made.
constexpr int kArenaPoints[4][2] = {{5696, 272}, {5872, 272}, {5696, 256}, {5872, 256}};

}  // namespace

Blobbest::Blobbest() {
    OBJ_REGISTER(Blobbest);
    hp = 0;
}

Blobbest::Blobbest(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(Blobbest);
    OnMake();
    hp = 1;
    // No overlay sheet is loaded, so nothing more is drawn.
    effectOnAttack = true;
    if (id == 998) {
        row = kRowVolley;
        frameCount = 4;
    }
}

void Blobbest::OnMake() {
    body = StateSheet("tolvanu:fogo/blobbest.png");
    wallSprite = StateSheet("tolvanu:fogo/blobbest wall.png");
    introPending = true;
    turnTime = 1.0f;
    hitFlash = false;
    box.w = 18;
    box.h = 18;
    drawOffsetY = 29;
    drawOffsetX = 7;
    solid = false;
    creatureCollision = false;
    hurtsOnContact = true;
    collideAll = true;
    row = kRowGathering;
    frame = 0;
    frameCount = 1;
    frameTime = frameTimer = 1.0f;
    facing = 1;
    walkRow = 2;
    idleRow = 6;
    ledgeCheck = false;
    frameWidth = 32;
    frameHeight = 48;
    hidden = false;
    recall = false;
    absorbed = 0;
    volleyCount = 0;
    phaseTimer = 0;
    showHitbox = true;
    attacking = false;
    state = StateWaiting;
}

void Blobbest::NotifyInPool(void*) {
    // A blob that could not be spawned is reported as lost, so the count of three can still be
    // reached.
    for (const float dx : {26.0f, -18.0f, -36.0f})
        if (SpawnInCurrentState(BlobbestBlob(box.x + dx, box.y - 6, this)) == nullptr) notifyLostBlob();
}

void Blobbest::MakeBlocks() {
    for (const auto& point : kArenaPoints) {
        GameObject* block = SpawnInCurrentState(CollisionBlock(point[0], point[1]));
        // Only blocks that were really made are stored, which lets OnDie use the entries without a
        // null test.
        if (block != nullptr && arenaBlockCount < static_cast<int>(arenaBlocks.size()))
            arenaBlocks[static_cast<size_t>(arenaBlockCount++)] = block;
    }
}

// Hiding lowers the body by 64 and returning raises it by the same amount, so the two must
// alternate or the body ends up at the wrong height. ThrowHead does its own hiding, and a later
// call with hide false undoes that as well.
void Blobbest::Halt(bool hide, bool movingRight) {
    hidden = hide;
    if (hide) {
        absorbed = 0;
        recall = false;
        box.y += kHideDrop;
        return;
    }
    recall = true;
    row = kRowGathering;
    frame = 0;
    frameCount = 1;
    facing = movingRight ? 0 : 1;
    box.y -= kHideDrop;
}

void Blobbest::Facing() {
    const GenericPlayer* player = GameLevel::PlayerInstance;
    // 1 faces a player to the left or level with the body; without a player the result is 0.
    facing = player != nullptr && player->box.x <= box.x ? 1 : 0;
}

void Blobbest::Start() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    started = true;
    holdingPlayer = true;
    player->inputLocked = true;
    Camera::MyFollowPos = {box.x - 32, box.y, 18, 18};
    // Saved before the next line overwrites it, because Release puts this value back.
    savedCameraSpeed = Camera::speed;
    Camera::speed = kCameraGlide;
    Camera::Follow(&Camera::MyFollowPos, true);
    MakeBlocks();
    state = StateWaiting;
    row = kRowGathering;
    frame = 0;
    frameCount = 1;
    // Until this is set the waiting state ignores the gathered blobs, so the full form cannot
    // appear before the fight starts.
    recall = true;
}

// The player and the camera go back as they were.
void Blobbest::Release() {
    holdingPlayer = false;
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr) {
        player->inputLocked = false;
        GameLevel::SetFollowObject(player, false);
    }
    Camera::speed = savedCameraSpeed;
}

void Blobbest::MyBehavior(float dt, float& vx, float& vy) {
    // A dog already past the chamber (restarted at the save beyond it) is not shut out of
    // it and held behind its walls: the fight starts only with the dog inside.
    const float dogX = GameLevel::PlayerInstance->box.x;
    if (!started && dogX >= StartX && dogX < kArenaPoints[1][0]) {
        Start();
        return;
    }
    switch (state) {
        case StateRelease:
            phaseTimer -= dt;
            if (phaseTimer > 0) break;
            state = StateHeadThrow;
            row = kRowHeadThrow;
            frame = 0;
            frameCount = 7;
            // Falling through is harmless: the frame was just set to 0, and the throw waits for
            // frame 5.
            [[fallthrough]];
        case StateHeadThrow:
            // ThrowHead leaves this state when it throws, so frame 5 gives one head however many
            // calls it lasts.
            if (frame == 5) ThrowHead();
            break;
        case StateIntroPause:
            phaseTimer -= dt;
            if (phaseTimer > 0) break;
            state = StateRelease;
            phaseTimer = 10;
            Release();
            break;
        case StateVolley:
            // During the volley absorbed holds the frame seen on the previous call, not a number
            // of blobs. A head leaves only on the step from 1 to 2: frames 0, 1, 1, 2, 2 throw
            // once.
            if (absorbed != 1 || frame != 2) {
                absorbed = frame;
                break;
            }
            ThrowVolleyHead();
            // The last head changes the state and sets absorbed to 0 for gathering, so the frame
            // must not be written over it.
            if (state == StateVolley) {
                absorbed = frame;
                break;
            }
            // The last head ended the volley: the smallest form's rule runs at once.
            [[fallthrough]];
        case StateAfterVolley:
            phaseTimer -= dt;
            row = kRowGathering;
            // The picture shows how many blobs are back, which also decides in OnDamaged whether
            // the body can be hurt.
            frame = absorbed;
            if (phaseTimer > 0) break;
            state = StateWaiting;
            recall = true;
            [[fallthrough]];
        case StateWaiting:
            if (!recall) break;
            row = kRowGathering;
            frame = absorbed;
            // Two blobs absorbed and one lost make three, so a lost blob cannot stall the fight.
            if (absorbed + lostBlobs >= kBlobsToFullForm) {
                lostBlobs = 0;
                row = kRowFullForm;
                frame = 0;
                frameCount = 8;
                state = StateFullForm;
            }
            break;
        default: break;
    }
    vx = 0;
    // The hidden body must stay at its lowered height for Halt to bring it back to where it stood.
    if (hidden) vy = 0;
}

void Blobbest::ThrowHead() {
    if (hidden) return;
    // Turning comes first because the direction of the throw is taken from facing.
    Facing();
    const GenericPoint<float> start(box.x + box.w / 2 - 16, box.y - 16);
    const GenericPoint<float> velocity(facing == 1 ? -12.0f : 12.0f, -13.0f);
    state = StateWaiting;
    absorbed = 0;
    if (SpawnInCurrentState(BlobbestHead(start, velocity, this, false, false)) == nullptr) {
        // Only the big head brings the body back: without one it stays, smallest and open to a hit.
        recall = true;
        return;
    }
    hidden = true;
    box.y += kHideDrop;
    recall = false;
}

void Blobbest::ThrowVolleyHead() {
    recall = false;
    const int n = volleyCount;
    volleyCount = n + 1;
    // Three of the eleven heads land, matching the three blobs needed for the next full form; only
    // these are reported when their spawn fails.
    const bool lands = n == 2 || n == 7 || n == 10;
    // A remainder of 0 gives -8 and one of 12 gives -20. Landing heads get a sideways speed of 8
    // to 18, the others 2 to 4.
    const float vy = static_cast<float>(-8 - orvik::GameRand() % 13);
    const int size = lands ? 8 + orvik::GameRand() % 11 : 2 + orvik::GameRand() % 3;
    // The first goes left, then they alternate.
    const float vx = static_cast<float>((n + 1) % 2 == 1 ? -size : size);
    if (SpawnInCurrentState(BlobbestHead(GenericPoint<float>(box.x + box.w / 2 - 5, box.y - 8),
                                         GenericPoint<float>(vx, vy), this, true, !lands)) == nullptr &&
        lands)
        notifyLostBlob();
    if (volleyCount != kVolleyHeads) return;
    frameTime = frameTimer = 1.3f;
    state = StateAfterVolley;
    phaseTimer = 10;
    row = kRowGathering;
    frame = 0;
    frameCount = 4;
    // Clears the frame number kept here during the volley, so that gathering starts from zero.
    absorbed = 0;
}

void Blobbest::OnAnimationEnd() {
    if (state == StateVolleyWindUp) {
        frameTime = frameTimer = 1.3f;
        row = kRowVolley;
        frame = 0;
        frameCount = 3;
        state = StateVolley;
        return;
    }
    // Row ends outside the full form start no attack; they simply play on.
    if (row != kRowFullForm || state == StateIntroPause) return;
    if (introPending) {
        introPending = false;
        phaseTimer = 5;
        state = StateIntroPause;
        row = kRowWindUp;
        frame = 0;
        frameCount = 1;
        return;
    }
    // Remainders 50 to 99 choose the head throw and 0 to 49 the volley, an even split.
    if (orvik::GameRand() % 100 > 49) {
        state = StateHeadThrow;
        row = kRowHeadThrow;
        frameCount = 7;
    } else {
        state = StateVolleyWindUp;
        row = kRowWindUp;
        frameCount = 6;
        volleyCount = 0;
    }
    frame = 0;
    Facing();
}

void Blobbest::OnDamaged(GameObject*, int amount) {
    // KillingHit works in any form. Other damage counts only in the gathering row at frame 0, when
    // no blob has been absorbed.
    if (amount == KillingHit)
        hp = 0;
    else if (row == kRowGathering && frame == 0)
        hp -= amount;
}

bool Blobbest::OnRender() {
    const float camX = static_cast<float>(Camera::pos.x);
    const float camY = static_cast<float>(Camera::pos.y);
    for (int i = 0; i < arenaBlockCount && wallSprite.IsLoaded(); ++i) {
        GameObject* block = arenaBlocks[static_cast<size_t>(i)];
        if (block == nullptr || block->IsDead()) continue;
        wallSprite.Render(orvik::ToPixels(block->box.x - camX), orvik::ToPixels(block->box.y - camY), 0);
    }
    // The walls are drawn before this, so they stay visible while the body is hidden.
    return !hidden;
}

void Blobbest::OnDie(GameObject*) {
    for (int i = 0; i < arenaBlockCount; ++i) arenaBlocks[static_cast<size_t>(i)]->Kill();
    // Killed before its intro let go, it must still let go.
    if (holdingPlayer) Release();
}

void levelcatalog::ProvideBlobbest() {
    ProvideClass("Blobbest", [](const SpawnArgs& a) { return Blobbest(a.x, a.y, a.mobId); });
}
