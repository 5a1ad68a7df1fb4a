#include "game/enemies/bulletbig.h"

#include "core/app.h"
#include "core/camera.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "objects/scansnapshot.h"

namespace {

constexpr int kPlayerDamage = 4;

}  // namespace

BulletBig::BulletBig() { OBJ_REGISTER(BulletBig); }

BulletBig::BulletBig(int x, int y, GenericPoint<float> flight, GameObject* owner) : Projectile(x, y) {
    OBJ_REGISTER(BulletBig);
    dead = false;
    frame = 0;
    row = 0;
    solid = false;
    shooter = owner;
    velocity = flight;
    range = 800;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y) + 3;
    box = {fx, fy, 16, 10};
    spawnPoint = {fx, fy};
    sprite = StateSheet("tolvanu:tiro turret.png", 4);
    // The sheet faces right; a still bullet counts as facing left.
    if (velocity.x <= 0 && sprite.IsLoaded()) sprite.SetFlip(SDL_FLIP_HORIZONTAL);
}

void BulletBig::Update(float dt) {
    // A bullet of a level without a pool for it is kept off the pools and updated even dead.
    if (IsDead()) return;
    sprite.Update(dt);
    box.x += velocity.x * dt;
    box.y += velocity.y * dt;
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(box, player->box)) {
        NotifyDamage(nullptr, 1);
        // The hit is the turret's, not the bullet's.
        player->NotifyDamage(shooter, kPlayerDamage);
    }
    PoolManager* pools = app::StatePools();
    if (pools != nullptr) BlockPass(*pools);
}

// Every block met bursts the bullet once more; solid or not makes no difference.
void BulletBig::BlockPass(PoolManager& pools) {
    ReusedCopy buffer;
    ScanSnapshot blocks(pools, GameLevel::CollisionPool, buffer.Get());
    for (size_t i = 0; i < blocks.size(); ++i) {
        GameObject* other = blocks[i];
        // The box first: it is cheaper than asking, and most blocks are far.
        if (other == nullptr || other == this || !Collision::Overlaps(box, other->box) || other->IsDead()) continue;
        // The burst calls no other object today; the copy keeps the walk safe should it.
        blocks.Detach();
        NotifyDamage(nullptr, 0);
    }
}

void BulletBig::NotifyDamage(GameObject* source, int) {
    // The player's slash does not stop it.
    if (source != nullptr && source == GameLevel::PlayerInstance) return;
    const bool byMonster = shooter != nullptr && shooter->Is(Types::Get<Monster>());
    if (source != nullptr && !byMonster) return;
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                          "tolvanu:fx tiro turret.png", 6, 1.0f, 0);
    dead = true;
}

void BulletBig::Render() {
    sprite.Render(orvik::ToPixels(box.x - Camera::pos.x), orvik::ToPixels(box.y - Camera::pos.y - 3), 0);
}

void levelcatalog::ProvideBulletBig() { ProvidePool<BulletBig>("BulletBig"); }
