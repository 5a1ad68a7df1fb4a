/*
 * Runs a beam that stays in place and lives by its frame number alone. The constructor fixes the
 * burning rectangle once from the muzzle point and the facing; Update then steps the frame, tests
 * the player against that rectangle and ends the beam after the last frame. Render draws the same
 * stretch cell by cell from box and facing, so a change to the segment count or width must keep
 * rectangle and drawing in step.
 */
#include "game/bosses/lazor.h"

#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"

namespace {

constexpr float kFrameTime = 0.7f;
constexpr int kLastFrame = 9;
constexpr int kFirstBurningFrame = 3;
constexpr int kLastBurningFrame = 8;
constexpr int kDamage = 7;
constexpr int kSegmentWidth = 32;
constexpr float kBeamHeight = 10;

}  // namespace

Lazor::Lazor() { OBJ_REGISTER(Lazor); }

Lazor::Lazor(int x, int y, GameObject*, int beamFacing, float) : facing(beamFacing) {
    OBJ_REGISTER(Lazor);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    box = {fx, fy, 256, 12};
    solid = false;
    spawnPoint = {fx, fy};
    range = 800;
    screenBound = false;
    dead = false;
    // Facing left the beam reaches from the muzzle's cell back over the others.
    const float length = static_cast<float>(segments * kSegmentWidth);
    // For x = 300 and facing 1 the rectangle starts at 300 - 7 x 32 = 76 and ends at 332;
    // otherwise it runs from 300 to 556. Render mirrors for any facing but 0, so facing has to be
    // 0 or 1 for both to agree.
    const float left = facing == 1 ? fx - static_cast<float>((segments - 1) * kSegmentWidth) : fx;
    hitRect = {left, fy, length, kBeamHeight};
    sprite = StateSheet(kMuzzleSheet);
    beamSprite = StateSheet(kBeamSheet);
}

void Lazor::Update(float dt) {
    if (frameTimer <= 0) {
        frameTimer = kFrameTime;
        frame += 1;
        if (frame > kLastFrame) {
            dead = true;
            return;
        }
    }
    frameTimer -= dt;
    // A level without a body has no one to burn.
    GenericPlayer* player = GameLevel::PlayerInstance;
    // Six burning frames of 0.7 make about 4.2 units, and the damage is reported on each update in
    // that time that finds the player in the beam.
    if (player != nullptr && frame >= kFirstBurningFrame && frame <= kLastBurningFrame &&
        Collision::Overlaps(player->box, hitRect))
        player->NotifyDamage(this, kDamage);
}

void Lazor::Render() {
    const SDL_RendererFlip flip = facing != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    sprite.SetFlip(flip);
    beamSprite.SetFlip(flip);
    const int x = orvik::ToPixels(box.x - Camera::pos.x);
    const int y = orvik::ToPixels(box.y - Camera::pos.y - 4);
    sprite.SetClip(frame * kSegmentWidth, row * 16, kSegmentWidth, 16);
    sprite.Render(x, y, 0);
    beamSprite.SetClip(frame * kSegmentWidth, row * 16, kSegmentWidth, 16);
    // Starts at 1 because the muzzle sheet has already filled cell 0.
    for (int i = 1; i < segments; ++i) {
        const int d = facing != 0 ? -i * kSegmentWidth : i * kSegmentWidth;
        beamSprite.Render(orvik::ToPixels(box.x - Camera::pos.x + d), y, 0);
    }
}

void levelcatalog::ProvideLazor() {
    ProvideClass("Lazor", [](const SpawnArgs& a) {
        return Lazor(orvik::ToPixels(a.x), orvik::ToPixels(a.y), nullptr, a.facing, a.time);
    });
}
