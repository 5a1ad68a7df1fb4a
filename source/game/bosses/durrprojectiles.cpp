// The deer's bolt, wave and decoy: each steps its sheet's row, dies with its deer, and
// draws the deer's copy of its sheet.
#include <cmath>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/bosses/durrbullet.h"
#include "game/bosses/durrdummy.h"
#include "game/bosses/durrwave.h"
#include "game/bosses/thunderdurr.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "sound/sound.h"

namespace {

constexpr float kRange = 190;

// The live settings every one of the three starts with.
void Launch(Projectile& shot, int x, int y, GenericRect<float> box) {
    shot.dead = false;
    shot.solid = false;
    shot.screenBound = true;
    shot.range = kRange;
    shot.spawnPoint = {static_cast<float>(x), static_cast<float>(y)};
    shot.box = box;
}

// The deer's sheet, or the shot's own when no deer fired it.
Sprite* SheetFor(Projectile& shot, GameObject* owner, Sprite* (ThunderDurr::*kind)(), const char* file) {
    // The null return is what makes Render fall back to the shot's own sprite, which the line
    // above has just loaded. No pointer into the shot itself is stored.
    if (Sprite* shared = ThunderDurr::SheetOf(owner, kind)) return shared;
    shot.sprite = StateSheet(file);
    return nullptr;
}

// Gives a prototype one looping frame so its animation has a valid count and time. It does not
// make the shot live; that is Launch's part, which clears dead.
void Prototype(SheetAnimation& anim) {
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
}

// A shot without a shooter counts as having a living one, so it runs its normal course.
bool ShooterDead(GameObject* shooter) { return shooter != nullptr && shooter->IsDead(); }

// Without a state pool nothing counts as solid. The two callers read that differently: the bolt
// flies on, while the wave takes it for missing floor and dies.
bool SolidAt(const GenericRect<float>& rect, GameObject* self) {
    PoolManager* pools = app::StatePools();
    return pools != nullptr && Collision::CheckCollision(rect, self, *pools, GameLevel::CollisionPool, true);
}

// The sheet may be shared by several shots, so flip and clip are set again before each draw.
// Otherwise a mirrored decoy would leave its flip on the next shot drawn from that sheet.
void Draw(Sprite& sheet, const SheetAnimation& anim, float x, float y, bool mirrored) {
    if (!sheet.IsLoaded()) return;
    sheet.SetFlip(mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    anim.ClipCell(sheet);
    sheet.Render(GenericPoint<int>(orvik::ToPixels(x - Camera::pos.x), orvik::ToPixels(y - Camera::pos.y)), 0);
}

// Runs on each frame of overlap and remembers no earlier hit, so how often a lasting touch costs
// health is up to the player's NotifyDamage.
void HurtPlayer(const GenericRect<float>& box, GameObject* source, int amount) {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(player->box, box)) player->NotifyDamage(source, amount);
}

}  // namespace

DurrBullet::DurrBullet() {
    OBJ_REGISTER(DurrBullet);
    Prototype(anim);
}

DurrBullet::DurrBullet(int x, int y, float angle, GameObject* owner) {
    OBJ_REGISTER(DurrBullet);
    shooter = owner;
    Launch(*this, x, y, {static_cast<float>(x), static_cast<float>(y), 4, 4});
    flightAngle = static_cast<float>(angle * 3.14159265 / 180);
    anim.frameWidth = anim.frameHeight = 16;
    // One row for each 22 degrees, cut to a whole number: 45 gives row 2 and 90 gives row 4.
    anim.row = static_cast<int>(angle / 22);
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
    sheet = SheetFor(*this, owner, &ThunderDurr::BulletSheet, kSheet);
}

void DurrBullet::Update(float dt) {
    if (ShooterDead(shooter)) {
        dead = true;
        return;
    }
    box.x = static_cast<float>(box.x + std::cos(static_cast<double>(flightAngle)) * 10 * dt);
    box.y = static_cast<float>(box.y + std::sin(static_cast<double>(flightAngle)) * 10 * dt);
    // The damage comes before the block test, so a bolt that bursts in this frame can still hurt
    // the player.
    HurtPlayer(box, shooter, 4);
    // The delay is lowered only after this test. With dt 1 it reads 3, 2, 1, 0, so the fourth
    // Update is the first to test, 40 pixels out.
    if (blockTestDelay <= 0 && SolidAt(box, this)) {
        ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                              "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
        dead = true;
    }
    blockTestDelay -= dt;
}

void DurrBullet::Render() { Draw(sheet != nullptr ? *sheet : sprite, anim, box.x - 8, box.y - 7, false); }

DurrWave::DurrWave() {
    OBJ_REGISTER(DurrWave);
    Prototype(anim);
}

DurrWave::DurrWave(int x, int y, int direction, GameObject* owner) : heading(direction) {
    OBJ_REGISTER(DurrWave);
    shooter = owner;
    // Centred on x and reaching 4 below the floor point: for (100, 200) the box spans x 95 to 105
    // and y 156 to 204.
    Launch(*this, x, y, {static_cast<float>(x - 5), static_cast<float>(y - 44), 10, 48});
    anim.frameWidth = 16;
    anim.frameHeight = 48;
    anim.frameCount = 4;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
    sheet = SheetFor(*this, owner, &ThunderDurr::WaveSheet, kSheet);
}

void DurrWave::Update(float dt) {
    if (ShooterDead(shooter)) {
        dead = true;
        return;
    }
    anim.Step(dt);
    // Row 0 is the rise. Returning here keeps the wave in place, harmless and without a floor test
    // until row 1 begins.
    if (anim.row == 0) {
        if (anim.ended) {
            anim.row = 1;
            anim.Restart();
        }
        return;
    }
    box.x = static_cast<float>(box.x + (heading == 0 ? 6.0 : -6.0) * dt);
    HurtPlayer(box, shooter, 5);
    const double centre = box.x + box.w / 2.0;
    // A strip 1 wide, 8 ahead of the centre after the move, ending 4 below the box so that it dips
    // into the floor. For the floor point (100, 200) running right it covers x 108 to 109 and y
    // 160 to 208. A block anywhere in it, floor or wall, keeps the wave going.
    const GenericRect<float> probe{static_cast<float>(heading == 0 ? centre + 8 : centre - 8), box.y + 4, 1, box.h};
    if (!SolidAt(probe, this)) dead = true;
}

void DurrWave::Render() { Draw(sheet != nullptr ? *sheet : sprite, anim, box.x - 2, box.y, false); }

DurrDummy::DurrDummy() {
    OBJ_REGISTER(DurrDummy);
    Prototype(anim);
}

DurrDummy::DurrDummy(int x, int y, int anchor, GameObject* owner) {
    OBJ_REGISTER(DurrDummy);
    shooter = owner;
    Launch(*this, x, y, {static_cast<float>(x), static_cast<float>(y), 15, 28});
    // Swaps 0 and 1. The code sets the delay, the row and the mirroring: anchor 1 becomes 0 and
    // shows up first, anchor 0 becomes 1 and follows after 2 units, mirrored, and anchor 2 comes
    // after 4 with the odd rows.
    anchorCode = anchor == 0 ? 1 : anchor == 1 ? 0 : 2;
    anim.frameWidth = 32;
    anim.frameHeight = 48;
    anim.row = anchorCode == 2 ? 1 : 0;
    anim.frameCount = 9;
    anim.frameTime = anim.clock = 0.8f;
    anim.looping = true;
    appearDelay = 2.0f * static_cast<float>(anchorCode);
    sheet = SheetFor(*this, owner, &ThunderDurr::DummySheet, kSheet);
}

// Starts the closing row by hand. Clearing ended makes Update wait for this row's own end before
// it marks the decoy dead, and the new row takes the decoy out of the branches that could call
// this again.
void DurrDummy::Vanish() {
    anim.frameCount = 8;
    anim.frameTime = anim.clock = 0.3f;
    anim.frame = 0;
    anim.ended = anim.frameChanged = false;
    anim.loopsDone = 0;
    anim.row = anchorCode == 2 ? 5 : 4;
}

void DurrDummy::Update(float dt) {
    if (ShooterDead(shooter)) {
        dead = true;
        return;
    }
    // A hit or Kill during the delay only sets struck; it takes effect once the decoy starts to
    // appear. With a delay of 0 this block never runs, so that decoy makes no sound.
    if (appearDelay > 0) {
        appearDelay -= dt;
        if (appearDelay <= 0) Sound::PlayOnce("tolvanu:teleport in.wav", true, 127, GenericPoint3<float>(0, 0, 0), 0);
        return;
    }
    anim.Step(dt);
    idleTimer -= dt;
    // Rows come in pairs, one for each sheet variant: 0 and 1 appear, 2 and 3 stand, 4 and 5
    // vanish. Adding 2 moves to the next phase and keeps the variant.
    const int pair = anim.row / 2;
    if (pair == 0) {
        if (anim.ended) {
            anim.row += 2;
            anim.frameCount = 7;
            idleTimer = 25.0f;
            anim.Restart();
        }
        if (struck) Vanish();
    } else if (pair == 1) {
        GenericPlayer* player = GameLevel::PlayerInstance;
        // The player's touch counts only in this phase; while the decoy is appearing, only a hit
        // or Kill can end it.
        if (idleTimer <= 0 || (player != nullptr && Collision::Overlaps(player->box, box))) struck = true;
        if (struck) Vanish();
    } else if (anim.ended) {
        dead = true;
    }
    // Takes off the last offset before adding the new one, so the bob never builds up. With y at
    // 102 and an old offset of 2 the base is 100, and a new offset of 3 gives 103.
    bobBaseY = box.y - bobOffset;
    bobAngle += 0.5f * dt;
    bobOffset = 3 * std::sin(bobAngle);
    box.y = bobBaseY + bobOffset;
}

void DurrDummy::Render() {
    if (appearDelay > 0) return;
    Draw(sheet != nullptr ? *sheet : sprite, anim, box.x - 8, box.y - 14, anchorCode == 1);
}

void levelcatalog::ProvideDurrBullet() { ProvidePool<DurrBullet>("DurrBullet"); }
void levelcatalog::ProvideDurrWave() { ProvidePool<DurrWave>("DurrWave"); }
void levelcatalog::ProvideDurrDummy() { ProvidePool<DurrDummy>("DurrDummy"); }
