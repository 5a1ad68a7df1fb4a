// The flamingo's whirlwind: flaring up, spinning and dying down where it was raised.
#include "game/bosses/flamingohuricane.h"

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "sound/sound.h"

FlamingoHuricane::FlamingoHuricane() {
    OBJ_REGISTER(FlamingoHuricane);
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
}

FlamingoHuricane::FlamingoHuricane(int x, int y, GameObject* owner, bool withSound)
    : Projectile(x, y), shooter(owner), withSound(withSound) {
    OBJ_REGISTER(FlamingoHuricane);
    dead = false;
    screenBound = false;
    solid = false;
    range = 1800;
    // The box is narrower than the 32 x 32 cell. Render draws the cell 4 to the left of the box,
    // so for x = 100 the cell covers 92 to 124 and the box 96 to 121.
    box = {static_cast<float>(x - 4), static_cast<float>(y), 25, 32};
    spawnPoint = {box.x, box.y};
    sprite = StateSheet(kSheet);
    anim.frameWidth = anim.frameHeight = 32;
    anim.frameCount = 3;
    anim.frameTime = anim.clock = 0.8f;
    anim.looping = true;
}

// The row is the phase. Row 0 takes 3 x 0.8 = 2.4 units, four loops of row 1 take 4 x 3.2 = 12.8,
// and row 2 takes 2.4 before the whirlwind is dead. The shooter's death cuts this short in any
// phase.
void FlamingoHuricane::Update(float dt) {
    if (shooter != nullptr && shooter->IsDead()) {
        dead = true;
        return;
    }
    anim.Step(dt);
    if (anim.row == 0) {
        if (!anim.ended) return;
        anim.row = 1;
        anim.frameCount = 4;
        anim.Restart();
        if (withSound) Sound::PlayOnce("tolvanu:vish fogo.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    } else if (anim.row == 1) {
        GenericPlayer* player = GameLevel::PlayerInstance;
        // Burning belongs to row 1 alone, and the damage is reported on each update in which the
        // boxes overlap.
        if (player != nullptr && Collision::Overlaps(box, player->box)) player->NotifyDamage(shooter, 8);
        // Both tests are needed: the loop must have just ended and be at least the fourth, so the
        // spin is not cut off in the middle of a loop.
        if (!anim.ended || anim.loopsDone <= 3) return;
        anim.row = 2;
        anim.frameCount = 3;
        anim.Restart();
    } else if (anim.ended) {
        dead = true;
    }
}

void FlamingoHuricane::Render() {
    if (!sprite.IsLoaded()) return;
    sprite.SetFlip(SDL_FLIP_NONE);
    anim.ClipCell(sprite);
    sprite.Render(GenericPoint<int>(orvik::ToPixels(box.x - Camera::pos.x - 4), orvik::ToPixels(box.y - Camera::pos.y)),
                  0);
}

void levelcatalog::ProvideFlamingoHuricane() { ProvidePool<FlamingoHuricane>("FlamingoHuricane"); }
