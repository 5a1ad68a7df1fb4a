#include "game/blocks/movingblock.h"

#include "core/app.h"
#include "game/blocks/blocksheet.h"
#include "game/enemies/projectile.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "script/luaobject.h"

namespace {

// The floater's sheet: rows of 32 x 16 cells, one time unit a frame.
constexpr int kRisingRow = 0;
constexpr int kRisingFrames = 5;
constexpr int kFloatingRow = 1;
constexpr int kFloatingFrames = 4;
constexpr int kVanishingRow = 2;
constexpr int kVanishingFrames = 6;
// The frame at which a rising floater turns solid, and a vanishing platform stops being so.
constexpr int kTurningColumn = 3;
constexpr int kStartWait = 10;
constexpr int kLavaHit = 1984;

}  // namespace

MovingBlock::MovingBlock(int x, int y, GenericPoint<float> v, std::string kind)
    : velocity(v), startVelocity(v) {
    OBJ_REGISTER(MovingBlock);
    box = GenericRect<float>{static_cast<float>(x), static_cast<float>(y), kind == "small" ? 16.0f : 32.0f, 8};
    dead = false;
    solid = true;
    startWait = kStartWait;
    if (kind == "small") {
        sprite = StateSheet("tolvanu:plataformaa01.png", 3);
    } else if (kind == "floater") {
        sprite = StateSheet("tolvanu:fogo/plataforma lava.png");
        sprite.SetGrid(32, 16);
        PlayRow(sprite, kRisingRow, kRisingFrames, 1.0f);
        solid = false;
        state = StateFloating;
        drawLift = 1;
    } else {
        sprite = StateSheet("tolvanu:plataformaa02.png", 3);
    }
}

// The plain and small sheets have one row: they draw nothing while they vanish.
void MovingBlock::StartVanishing() {
    state = StateVanishing;
    PlayRow(sprite, kVanishingRow, kVanishingFrames, 1.0f);
}

void MovingBlock::FloatStep(float dt) {
    if (static_cast<int>(sprite.GetFrame().x) == kTurningColumn && !solid) {
        solid = true;
        GenericPlayer* player = GameLevel::PlayerInstance;
        if (player != nullptr && Collision::Overlaps(player->box, box)) player->NotifyDamage(this, kLavaHit);
    }
    if (!sprite.IsAnimationOver()) return;
    // After the rising pass and after every floating one.
    PlayRow(sprite, kFloatingRow, kFloatingFrames, 1.0f);
    velocity = startVelocity;
    displacement = {startVelocity.x * dt, startVelocity.y * dt};
}

void MovingBlock::Update(float dt) {
    if (duration != -1.0f) {
        duration -= dt;
        if (duration < 0) {
            duration = -1.0f;
            StartVanishing();
        }
    }
    sprite.Update(dt);
    if (state == StateFloating) FloatStep(dt);
    if (state == StateVanishing) {
        if (static_cast<int>(sprite.GetFrame().x) == kTurningColumn) solid = false;
        if (sprite.IsAnimationOver()) {
            dead = true;
            return;
        }
    }
    // This update's own copy: turning changes the velocity, not the step already taken.
    GenericPoint<float> v = velocity;
    reverseCooldown -= dt;
    if (solid) PushPlayerOut(v);
    TurnAtBlocks(v, dt);
    if (startWait > 0) {
        --startWait;
        return;
    }
    // Riders get the step before the turn and before the shortening.
    displacement = {v.x * dt, v.y * dt};
    if (PoolManager* pools = app::StatePools())
        Collision::AdjustCollisionIndependent(v.x, v.y, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    box.x += v.x * dt;
    box.y += v.y * dt;
}

// A platform standing still gives no direction to push along, and such a push would
// never end: the player is left where it is.
void MovingBlock::PushPlayerOut(GenericPoint<float> v) {
    if (v.x == 0 && v.y == 0) return;
    if (!Collision::Overlaps(box, ViewBox())) return;
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player == nullptr || player == static_cast<GameObject*>(this) || player->IsDead()) return;
    if (!Collision::Overlaps(player->box, box) || player->Is(Types::Get<Projectile>())) return;
    Collision::SoftWarpAway(player, this, v);
}

// At most one turn an update: the cooldown is 1.0 after each.
void MovingBlock::TurnAtBlocks(GenericPoint<float> v, float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    const GenericRect<float> ahead{box.x + v.x * dt, box.y + v.y * dt, box.w, box.h};
    for (GameObject* other : pools->ScanList(GameLevel::CollisionPool)) {
        // The box test first: it is cheaper than asking an object whether it lives.
        if (other == nullptr || other == this || !Collision::Overlaps(other->box, ahead) || other->IsDead()) continue;
        if (other->Is(Types::Get<LuaObject>()) || reverseCooldown > 0) continue;
        reverseCooldown = 1.0f;
        if (state == StateFloating) {
            // A floater vanishes where it meets a block.
            StartVanishing();
            velocity = displacement = {0, 0};
        } else {
            velocity = {-velocity.x, -velocity.y};
        }
    }
}

void MovingBlock::Render() {
    sprite.Render(orvik::ToPixels(box.x - static_cast<float>(Camera::pos.x) - riderFraction),
                  orvik::ToPixels(box.y - static_cast<float>(Camera::pos.y) - static_cast<float>(drawLift)), 0);
    riderFraction = 0;
}

void levelcatalog::ProvideMovingBlock() {
    ProvideClass("MovingBlock", [](const SpawnArgs& a) {
        return MovingBlock(orvik::ToPixels(a.x), orvik::ToPixels(a.y), a.velocity, a.text);
    });
}
