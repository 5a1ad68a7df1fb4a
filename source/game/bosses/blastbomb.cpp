/*
 * Runs a dropped bomb through its phases: Update dispatches on the phase, and the bomb goes from
 * the fall to the landing animation, the fuse and the column of fire, after which it is dead. The
 * landing and the column share one frame number and one frame timer, so the number is set back to
 * 0 between them. Render follows the same phase and draws from the dropper's sheets when it was
 * given them, otherwise from its own.
 */
#include "game/bosses/blastbomb.h"

#include "core/app.h"
#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace {

constexpr float kFallSpeed = 12;
constexpr float kFrameTime = 0.7f;
constexpr int kLandingLastFrame = 3;
constexpr int kColumnLastFrame = 11;
constexpr int kFirstBurningFrame = 2;
constexpr int kLastBurningFrame = 7;
constexpr int kDamage = 6;
constexpr float kColumnHeight = 64;
// The column stands on the bomb: it ends one pixel below the bomb's 16-pixel box.
constexpr float kColumnRise = kColumnHeight - 17;

}  // namespace

BlastBomb::BlastBomb() { OBJ_REGISTER(BlastBomb); }

// Passes no shared sheets, so Render falls back on the two loaded here.
BlastBomb::BlastBomb(int x, int y, GameObject* owner, float fuseTime)
    : BlastBomb(x, y, owner, fuseTime, nullptr, nullptr) {
    sprite = StateSheet(kLandingSheet);
    blastSprite = StateSheet(kColumnSheet);
}

BlastBomb::BlastBomb(int x, int y, GameObject*, float fuseTime, Sprite* landingSheet, Sprite* columnSheet)
    : fuse(fuseTime), sharedLanding(landingSheet), sharedColumn(columnSheet) {
    OBJ_REGISTER(BlastBomb);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    box = {fx, fy, 8, 16};
    solid = false;
    spawnPoint = {fx, fy};
    range = 800;
    screenBound = false;
    dead = false;
}

void BlastBomb::Update(float dt) {
    switch (phase) {
        case BombFalling: Fall(dt); return;
        case BombLanded:
            // The timer starts at one frame's length, so frames 0 to 3 last about 0.7 each; the
            // step to frame 4 ends the landing.
            if (frameTimer <= 0) {
                frameTimer = kFrameTime;
                frame += 1;
                if (frame > kLandingLastFrame) {
                    phase = BombFuse;
                    frame = 0;
                }
            }
            frameTimer -= dt;
            return;
        case BombFuse:
            fuse -= dt;
            if (fuse > 0) return;
            phase = BombBlast;
            frame = 0;
            // Set once, as the bomb no longer moves: with the bomb at y 100 the column covers 53
            // to 117.
            blastRect = {box.x, box.y - kColumnRise, 16, kColumnHeight};
            GameLevel::Make3DEffect(this, "tolvanu:echo2.wav");
            return;
        case BombBlast: Blast(dt); return;
        default: return;
    }
}

// The fall stops for good in the first update that leaves the bomb no downward way.
void BlastBomb::Fall(float dt) {
    float dx = 0;
    float dy = kFallSpeed;
    if (PoolManager* pools = app::StatePools())
        Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    // The collision call takes dy by reference and may change it; exactly 0 means the way down is
    // blocked.
    if (dy == 0) {
        landed = true;
        phase = BombLanded;
    }
    box.y += dt * dy;
}

void BlastBomb::Blast(float dt) {
    if (frameTimer <= 0) {
        frameTimer = kFrameTime;
        frame += 1;
        // The last frame's update runs to its end.
        if (frame > kColumnLastFrame) dead = true;
    }
    // A level without a body has no one to burn.
    GenericPlayer* player = GameLevel::PlayerInstance;
    // Frames 2 to 7 burn, about 4.2 of the column's 8.4 time units. The player is notified on each
    // update of an overlap, as no hit is remembered here.
    if (player != nullptr && frame >= kFirstBurningFrame && frame <= kLastBurningFrame &&
        Collision::Overlaps(player->box, blastRect))
        player->NotifyDamage(this, kDamage);
    frameTimer -= dt;
}

void BlastBomb::Render() {
    const int x = orvik::ToPixels(box.x - Camera::pos.x);
    if (phase == BombLanded) {
        Sprite& landing = sharedLanding != nullptr ? *sharedLanding : sprite;
        // The clip is set before each drawing because several bombs may share this sheet, each at
        // its own frame.
        landing.SetClip(frame * 16, row * 16, 16, 16);
        landing.Render(x, orvik::ToPixels(box.y - Camera::pos.y), 0);
    } else if (phase == BombBlast) {
        Sprite& column = sharedColumn != nullptr ? *sharedColumn : blastSprite;
        column.SetClip(frame * 16, row * 64, 16, 64);
        column.Render(x, orvik::ToPixels(box.y - Camera::pos.y - kColumnRise), 0);
    }
}

void levelcatalog::ProvideBlastBomb() {
    ProvideClass("BlastBomb", [](const SpawnArgs& a) {
        return BlastBomb(orvik::ToPixels(a.x), orvik::ToPixels(a.y), nullptr, a.time);
    });
}
