/*
 * Each update burns the fuse, then moves the bomb, then tests for a touch with the player. The
 * fuse, a touch and a hit all end in Explode, which only shows the blast and marks the bomb dead,
 * so each path calls the damage helpers it needs. An ice contact leaves its wish in noBounce,
 * which the next bounce test in Move reads and clears.
 */
#include "game/enemies/bomb.h"

#include <algorithm>
#include <cmath>

#include "core/app.h"
#include "core/camera.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"

class SlipperyBlock;

namespace {

constexpr int kBlastDamage = 5;
constexpr float kBlastSize = 32;
constexpr float kGravity = 3;
constexpr float kMaxFall = 15;
// Below this vertical speed a bomb on ice counts as resting on it.
constexpr float kIceRest = 0.5f;

}  // namespace

Bomb::Bomb() { OBJ_REGISTER(Bomb); }

Bomb::Bomb(int x, int y, GenericPoint<float> throwSpeed, GameObject* owner) {
    OBJ_REGISTER(Bomb);
    dead = false;
    solid = false;
    screenBound = false;
    shooter = owner;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    box = {fx, fy, 12, 12};
    spawnPoint = {fx, fy};
    range = 190;
    velocity = throwSpeed;
    throwVelocity = {throwSpeed.x, 0};
    sprite = StateSheet("tolvanu:cold/fx bomber.png");
}

GenericRect<float> Bomb::BlastSquare() const {
    // A box at (100, 100) has its centre at (106, 106), so the square runs from 90 to 122 on both
    // axes.
    const float cx = static_cast<float>(box.x + box.w * 0.5);
    const float cy = static_cast<float>(box.y + box.h * 0.5);
    return {cx - kBlastSize / 2, cy - kBlastSize / 2, kBlastSize, kBlastSize};
}

void Bomb::Update(float dt) {
    // A bomb of a level without a pool for it is kept off the pools and updated even dead.
    if (IsDead()) return;
    Fuse(dt);
    Move(dt);
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player == nullptr || !Collision::Overlaps(box, player->box)) return;
    // The touch pays its damage directly. HurtPlayer is left out on this path because the blast
    // square covers the whole box and would charge the player a second time.
    player->NotifyDamage(nullptr, kBlastDamage);
    Explode();
    HurtThrower();
}

// The steps shorten by 0.7 down to 3, then by 0.3: it blows at the eleventh blink.
void Bomb::Fuse(float dt) {
    fuseTimer -= dt;
    if (fuseTimer > 0) return;
    blinkRow = blinkRow == 0 ? 1 : 0;
    // The waits run 4, 3.3, 2.6, 2.3, 2.0 and so on down to 0.2, about 19.9 time units in all.
    fuseStep -= fuseStep <= 3 ? 0.3f : 0.7f;
    fuseTimer = fuseStep;
    if (fuseStep > 0) return;
    HurtPlayer();
    HurtThrower();
    Explode();
}

void Bomb::Move(float dt) {
    velocity.y = std::min(velocity.y + kGravity * dt, kMaxFall);
    // The sweep works on copies, so velocity still holds the speed to turn round when an axis
    // comes back as zero.
    float dx = velocity.x;
    float dy = velocity.y;
    PoolManager* pools = app::StatePools();
    if (pools != nullptr) Collision::AdjustCollisionIndependent(dx, dy, dt, this, *pools, GameLevel::CollisionPool, 0.5f, true);
    if (dx == 0) velocity.x = -velocity.x;
    // A floor hit returns half the speed: 10 down becomes 5 up. After an ice contact the speed
    // chosen there is kept instead.
    if (dy == 0 && !noBounce) velocity.y = -velocity.y * 0.5f;
    noBounce = false;
    box.x += dx * dt;
    box.y += dy * dt;
}

void Bomb::NotifyCollision(GameObject* other) {
    // A bomb that lands on ice faster than 0.5 takes the ordinary bounce until it has slowed down.
    if (other == nullptr || !other->Is(Types::Get<SlipperyBlock>()) || std::fabs(velocity.y) > kIceRest) return;
    // This brings back the sign of the throw too, so an earlier turn at a wall is undone.
    velocity.x = throwVelocity.x;
    noBounce = true;
    // The speed lies between -0.5 and 0.5 here, so the result is -0.5, a small hop upward.
    velocity.y = std::min(velocity.y, -kIceRest);
}

void Bomb::NotifyDamage(GameObject*, int) {
    HurtThrower();
    HurtPlayer();
    Explode();
}

void Bomb::HurtPlayer() {
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(BlastSquare(), player->box)) player->NotifyDamage(nullptr, kBlastDamage);
}

void Bomb::HurtThrower() {
    if (shooter != nullptr && Collision::Overlaps(BlastSquare(), shooter->box)) shooter->NotifyDamage(this, kBlastDamage);
}

void Bomb::Explode() {
    const GenericRect<float> square = BlastSquare();
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(square.x), orvik::ToPixels(square.y - 10), 0, 0,
                                          "tolvanu:fx explosao big.png", 7, 1.0f, 0);
    GameLevel::Make3DEffect(this, "tolvanu:boom.wav");
    dead = true;
}

// The 16 x 16 cell covers the 12 x 12 box from its corner.
void Bomb::Render() {
    sprite.SetClip(0, blinkRow * 16, 16, 16);
    sprite.Render(orvik::ToPixels(box.x - Camera::pos.x), orvik::ToPixels(box.y - Camera::pos.y), 0);
}

void levelcatalog::ProvideBomb() { ProvidePool<Bomb>("Bomb"); }
