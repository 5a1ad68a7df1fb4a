/*
 * Runs a blob that walks, spots the player and spends itself on one throw. MyBehavior chooses
 * between walking and starting the throw, OnAttacking releases the head on the right frame, and
 * OnAnimationEnd moves on when a row has played out. A hit leads through the hurt row to the
 * getting-up row and back to walking. The row, the attacking flag and gettingUp together say which
 * step is running, so they have to be changed together.
 */
#include "game/enemies/blobby.h"

#include "game/enemies/blobbyhead.h"
#include "game/enemies/centredistance.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace {

constexpr int kRowGettingUp = 1;
constexpr int kRowWalking = 2;
constexpr int kRowThrow = 3;
constexpr int kRowHurt = 4;
constexpr int kRowStanding = 6;
// The throw's frame on which the head leaves.
constexpr int kThrowFrame = 7;
constexpr float kWalkSpeed = 2;
constexpr float kHeadSpeed = 12;

bool FacesLeftOf(const GenericRect<float>& player, const GenericRect<float>& self) { return player.x <= self.x; }

}  // namespace

Blobby::Blobby() {
    OBJ_REGISTER(Blobby);
    hp = 0;
}

Blobby::Blobby(float x, float y, int id, GameObject* lineOwner) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(Blobby);
    OnMake();
    hp = 1;
    owner = lineOwner;
    // No overlay sheet is loaded, so nothing more is drawn.
    effectOnAttack = true;
    // Must follow OnMake, whose getting-up setup it overwrites. When the hurt row ends,
    // OnAnimationEnd goes on to the getting-up row as it does after a hit.
    if (id == MobFromHead) {
        gettingUp = false;
        row = kRowHurt;
        frameCount = 4;
    }
}

void Blobby::OnMake() {
    body = StateSheet("tolvanu:blobby.png");
    state = StateWalking;
    turnTime = 1.0f;
    hitFlash = false;
    // The top stays where the base put it.
    box.w = 8;
    box.h = 20;
    drawOffsetY = 11;
    drawOffsetX = 5;
    solid = false;
    creatureCollision = false;
    hurtsOnContact = true;
    collideAll = true;
    row = kRowGettingUp;
    frame = 0;
    frameCount = 7;
    frameTime = frameTimer = 0.8f;
    facing = 1;
    walkRow = kRowWalking;
    idleRow = kRowStanding;
    gettingUp = true;
    ledgeCheck = false;
}

void Blobby::MyBehavior(float, float& vx, float&) {
    if (gettingUp || row == kRowHurt) {
        vx = 0;
        return;
    }
    if (state != StateWalking) return;
    vx = facing == 1 ? -kWalkSpeed : kWalkSpeed;
    if (!onGround) return;
    const GenericRect<float>& player = GameLevel::PlayerInstance->box;
    // Sight runs 60 to either side of the left edge, so a player close behind turns the blob
    // round: at x 200 it sees 140 to 260.
    if (Collision::Overlaps(player, {box.x - 60, box.y - 8, 120, 34})) facing = FacesLeftOf(player, box) ? 1 : 0;
    // The reach is measured after that turn and only ahead: at x 200, 104 to 200 facing left or
    // 200 to 296 facing right. A player 80 behind meets neither box and is not noticed.
    const GenericRect<float> reach =
        facing == 1 ? GenericRect<float>{box.x - 96, box.y - 8, 96, 34} : GenericRect<float>{box.x, box.y - 8, 96, 34};
    if (!Collision::Overlaps(player, reach)) return;
    state = StateThrowing;
    row = kRowThrow;
    frame = 0;
    frameCount = 8;
    frameTime = frameTimer = 0.6f;
    attacking = true;
    headThrown = false;
}

void Blobby::OnAttacking(float) {
    // A frame can last several updates; headThrown keeps the later ones from throwing again.
    if (frame != kThrowFrame || row != kRowThrow || headThrown) return;
    const GenericPlayer* player = GameLevel::PlayerInstance;
    const double distance = player != nullptr ? CentreDistance(player->box, box) : 0;
    // Farther players get a higher arc: -1 at 0, -8 at 96, -15 at 192.
    const float vy = static_cast<float>((distance / 96) * -7 - 1);
    const float centreX = box.x + box.w / 2;
    const bool left = facing == 1;
    const GenericPoint<float> start(left ? centreX - 3 : centreX - 2, box.y - 3);
    const GenericPoint<float> velocity(left ? -kHeadSpeed : kHeadSpeed, vy);
    // The owner travels with the head, so the maker still finds its line alive after this body is
    // gone.
    SpawnInCurrentState(BlobbyHead(start, velocity, owner));
    headThrown = true;
}

void Blobby::OnAnimationEnd() {
    if (gettingUp) {
        gettingUp = false;
        row = kRowWalking;
        frame = 0;
        frameCount = 4;
        frameTime = frameTimer = 2.0f;
        state = StateWalking;
        attacking = false;
        const GenericPlayer* player = GameLevel::PlayerInstance;
        facing = player != nullptr && FacesLeftOf(player->box, box) ? 1 : 0;
        return;
    }
    // The code falls through to the attacking test below, so OnDamaged has to clear that flag;
    // left set, it would end the blob as soon as the hurt row finished.
    if (row == kRowHurt) {
        row = kRowGettingUp;
        frame = 0;
        frameCount = 7;
        gettingUp = true;
    }
    // The throw has played out: the head is the blob now.
    if (attacking) hp = 0;
}

void Blobby::OnDamaged(GameObject*, int) {
    // Frame 7 is the last of the throw's eight, so up to frame 6 a hit still cancels the throw.
    if (row == kRowThrow && frame >= kThrowFrame) {
        hp = 0;
        return;
    }
    gettingUp = false;
    row = kRowHurt;
    frame = 0;
    frameCount = 4;
    frameTime = frameTimer = 0.8f;
    attacking = false;
    // Every hit plays the hurt and getting-up rows: a walking blob would otherwise be
    // switched to standing by the base next update, and one hit in its wind-up would
    // stand for good.
    walkAnim = false;
    // Put back to 1 whatever amount was dealt, so the knock-down is survived.
    hp = 1;
}

void Blobby::OnChangeDir(GenericRect<float>) {
    turnTimer = turnTime;
    facing = facing == 1 ? 0 : 1;
}

void levelcatalog::ProvideBlobby() {
    // With a null owner, no maker counts a blob placed by the level as its own.
    ProvideClass("Blobby", [](const SpawnArgs& a) { return Blobby(a.x, a.y, a.mobId, nullptr); });
}
