/*
 * Pickups that lie in a level until the current player body's box overlaps theirs. The constructor
 * settles the kind and loads its picture, or marks the item taken at once. Update animates and
 * tests for overlap, and Take then pays out through the body's NotifyDamage or a SavedStorage
 * slot. The taken flag ties these together: it stops Update, and IsDead reports it.
 */
#include "game/player/healthitem.h"

#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "sound/sound.h"

namespace {

constexpr int kFloppy = 2;
constexpr int kExtraLife = 1;
// Heals are sent through NotifyDamage as negative amounts.
constexpr int kSmallHeal = -5;
constexpr int kFullHeal = -9999;
constexpr int kFrames = 4;
constexpr float kFrameTime = 2.0f;

// The save location's own collectible lives in the storage slot after it; only 1 to 4 hold one.
int SaveLocation() { return GameLevel::instance != nullptr ? GameLevel::instance->saveLocation : -1; }
// With no level running SaveLocation gives -1, which fails here, so location + 1 stays within
// slots 2 to 5.
bool HoldsFloppy(int location) { return location >= 1 && location <= 4; }

Sprite PickupSheet(const char* file) { return StateSheet(file, kFrames, kFrameTime); }

void PlayJingle(const char* file) { Sound::PlayOnce(file, false, 128, GenericPoint3<float>(0, 0, 0), 0); }

}  // namespace

HealthItem::HealthItem() {
    OBJ_REGISTER(HealthItem);
    // The prototype counts as dead from the start.
    taken = true;
}

HealthItem::HealthItem(float x, float y, int kind) {
    OBJ_REGISTER(HealthItem);
    box = GenericRect<float>{x, y, 16, 16};
    solid = false;
    if (kind == kFloppy) {
        const int location = SaveLocation();
        // Rejected before its picture loads: no collectible here, or found already in this save.
        if (!HoldsFloppy(location) || GenericPlayer::SavedStorage[location + 1] != 0) {
            taken = true;
            return;
        }
        floppy = true;
        sprite = PickupSheet("tolvanu:item disq.png");
        return;
    }
    if (kind == kExtraLife) {
        extraLife = true;
        sprite = PickupSheet("tolvanu:item vida.png");
    } else {
        sprite = PickupSheet("tolvanu:item hp.png");
    }
}

void HealthItem::Update(float dt) {
    if (taken) return;
    sprite.Update(dt);
    GenericPlayer* body = GameLevel::PlayerInstance;
    if (body == nullptr) return;
    GenericRect<float> bodyBox = body->box;
    GenericRect<float> own = box;
    if (!Collision::IsColliding(bodyBox, own, 0, 0)) return;
    Take();
}

// Taken before the effect, so that whatever the body does in return cannot take it twice.
void HealthItem::Take() {
    taken = true;
    GenericPlayer* body = GameLevel::PlayerInstance;
    if (floppy) {
        PlayJingle("tolvanu:yay5.wav");
        const int location = SaveLocation();
        // Marks the slot the constructor tests: location 3 fills slot 4, and the item is not
        // offered there again in this save.
        if (HoldsFloppy(location)) GenericPlayer::SavedStorage[location + 1] = 1;
    } else if (extraLife) {
        body->NotifyDamage(this, kFullHeal);
        PlayJingle("tolvanu:yay3.wav");
    } else {
        PlayJingle("tolvanu:yay1.wav");
        body->NotifyDamage(this, kSmallHeal);
    }
}

void HealthItem::Render() {
    // A rejected item or the prototype has no picture to draw.
    if (!sprite.IsLoaded()) return;
    sprite.Render(orvik::ToPixels(box.x - static_cast<float>(Camera::pos.x)),
                  orvik::ToPixels(box.y - static_cast<float>(Camera::pos.y)), 0);
}

void levelcatalog::ProvideHealthItem() {
    ProvideClass(kPickup, [](const SpawnArgs& a) { return HealthItem(a.x, a.y, static_cast<int>(a.n0)); });
}
