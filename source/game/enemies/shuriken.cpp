#include "game/enemies/shuriken.h"

#include <cmath>

#include "core/app.h"
#include "core/camera.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"
#include "objects/scansnapshot.h"
#include "sound/sound.h"

class MoleNinja;

namespace {

// Over this distance from its turning point the boomerang slows down, and again speeds up.
constexpr float kTurnReach = 32;
constexpr float kTurnSpeed = 0.5f;
constexpr int kPlayerDamage = 2;
constexpr int kBossDamage = 4;
constexpr float kRadius = 8;

bool IsMole(GameObject* object) { return object != nullptr && object->Is(Types::Get<MoleNinja>()); }

// The circle's reach to the box along one axis, in whole pixels: a far box's gap
// would overflow an int once squared, so the square is taken in double.
double Gap(float centre, float start, float size) {
    if (start >= centre) return orvik::ToPixels(start) - orvik::ToPixels(centre);
    const float end = start + size;
    if (centre >= end) return orvik::ToPixels(end) - orvik::ToPixels(centre);
    return 0;
}

}  // namespace

Shuriken::Shuriken() { OBJ_REGISTER(Shuriken); }

Shuriken::Shuriken(float x, float y, GenericPoint<float> velocity, GameObject* owner, int turnBack, bool breaks)
    : Projectile(static_cast<int>(x), static_cast<int>(y)) {
    OBJ_REGISTER(Shuriken);
    dead = false;
    turned = false;
    solid = false;
    breaksOnBlocks = breaks;
    turnBackX = turnBack;
    shooter = owner;
    direction = velocity;
    box = {x, y, 16, 16};
    spawnPoint = {x, y};
    extraPoint = velocity;
    // Nobody fires without a thrower; should one, its shot is a plain one.
    if (IsMole(owner)) {
        plainShot = false;
        sprite = StateSheet("tolvanu:shuriken.png", 3, 2.0f);
        return;
    }
    // The launch sound belongs to the shot's making: it plays even when the pool is full.
    GameLevel::Make3DEffect(this, "tolvanu:hit6.wav");
    sprite = StateSheet("tolvanu:shoot.png", 2);
    box = {x, y + 8, 5, 5};
    plainShot = true;
}

void Shuriken::Update(float dt) {
    // A shot of a level without a pool for it is kept off the pools and updated even dead.
    if (IsDead()) return;
    sprite.Update(dt);
    // Shots outlive their boss by one update: this one still moves and hits.
    if (Boss::instance == nullptr || Boss::instance->IsDead()) dead = true;
    const float vx = BoomerangSpeed();
    box.x += vx * dt;
    box.y += direction.y * dt;
    circle = Circle(box.x + kRadius, box.y + kRadius, kRadius);
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    CreaturePass(*pools);
    if (!plainShot && breaksOnBlocks) BlockPass(*pools);
}

float Shuriken::BoomerangSpeed() {
    if (turnBackX == -1) return direction.x;
    const double distance = std::fabs(static_cast<double>(box.x) - turnBackX);
    const float launch = extraPoint.x;
    if (distance <= kTurnReach) {
        direction.x = static_cast<float>(distance / kTurnReach * launch);
        if (std::fabs(direction.x) <= kTurnSpeed && !turned) {
            turned = true;
            extraPoint.x = -launch;
        }
    } else if (turned) {
        direction.x = launch;
        turnBackX = -1;
    }
    return direction.x;
}

bool Shuriken::Touches(const GameObject& other) const {
    const GenericRect<float>& o = other.box;
    if (plainShot) return !(box.y > o.y + o.h || o.y > box.y + box.h || box.x > o.x + o.w || o.x > box.x + box.w);
    const double dx = Gap(circle.x, o.x, o.w);
    const double dy = Gap(circle.y, o.y, o.h);
    return static_cast<double>(circle.radius * circle.radius) >= dx * dx + dy * dy;
}

void Shuriken::CreaturePass(PoolManager& pools) {
    // A hit may kill, and a death spawns remains: from the first hit on, the pass walks
    // its own copy of the group.
    ReusedCopy buffer;
    ScanSnapshot creatures(pools, GameLevel::CreaturePool, buffer.Get());
    const int playerType = Types::Get<GenericPlayer>();
    const int bossType = Types::Get<Boss>();
    // Every creature is tested, also after the shot was killed in this pass.
    for (size_t i = 0; i < creatures.size(); ++i) {
        GameObject* other = creatures[i];
        // The box first: it is cheaper than asking, and most creatures are far.
        if (other == nullptr || other == this || !Touches(*other) || other->IsDead()) continue;
        creatures.Detach();
        GenericPlayer* player = GameLevel::PlayerInstance;
        if (shooter != nullptr && shooter == player) {
            other->NotifyDamage(this, kPlayerDamage);
            dead = true;
        } else if (other->Is(playerType)) {
            // The player's own invulnerability keeps the shot from hurting every frame.
            const bool fromBoss = shooter != nullptr && shooter->Is(bossType);
            other->NotifyDamage(this, fromBoss ? kBossDamage : kPlayerDamage);
        } else if (turned && other->Is(bossType)) {
            other->NotifyCollision(this);
            dead = true;
        }
    }
}

void Shuriken::BlockPass(PoolManager& pools) {
    ReusedCopy buffer;
    ScanSnapshot blocks(pools, GameLevel::CollisionPool, buffer.Get());
    for (size_t i = 0; i < blocks.size(); ++i) {
        GameObject* other = blocks[i];
        if (other == nullptr || other == this || !Touches(*other) || other->IsDead()) continue;
        // A burst calls out to no block today; the copy keeps the walk safe should it.
        blocks.Detach();
        Burst();
    }
}

// One burst per block met: a shot over two blocks bursts twice.
void Shuriken::Burst() {
    dead = true;
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    GameLevel::Make3DEffect(this, "tolvanu:boom.wav");
}

void Shuriken::NotifyDamage(GameObject* source, int) {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (source == nullptr || source != player || IsMole(shooter)) return;
    Sound::PlayOnce("tolvanu:hit4.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    // From now on the shot is the player's: what it meets later in this pass takes 2.
    shooter = player;
    direction.x = static_cast<float>(static_cast<double>(direction.x) * 0.8);
    const int x = orvik::ToPixels(box.x);
    const int y = orvik::ToPixels(box.y);
    for (const float vy : {-3.0f, 3.0f})
        ParticleCreator::CreateAnimatedSprite(x, y, direction.x, vy, "tolvanu:fx tiro corte.png", 2, 1.0f, 2);
    dead = true;
}

void Shuriken::Render() {
    const float offset = plainShot ? -1.0f : 0.0f;
    sprite.Render(orvik::ToPixels(box.x - Camera::pos.x + offset), orvik::ToPixels(box.y - Camera::pos.y + offset), 0);
}

void levelcatalog::ProvideShuriken() {
    ProvideClass("Shuriken", [](const SpawnArgs& a) { return Shuriken(a.x, a.y, a.velocity, nullptr, a.n0, a.flag); });
}
