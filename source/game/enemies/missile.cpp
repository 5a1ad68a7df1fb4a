#include "game/enemies/missile.h"

#include <cmath>

#include "core/app.h"
#include "core/camera.h"
#include "core/gamerand.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "objects/scansnapshot.h"
#include "sound/sound.h"

namespace {

constexpr int kPlayerDamage = 4;
constexpr int kCell = 16;
constexpr float kSmokePeriod = 5.0f;
// The constants the angle rules are written with, kept so their truncations match.
constexpr double kTwoPi = 6.2831853;
constexpr double kPi = 3.14159265;

struct Sector {
    int row;
    int smokeX;
    int smokeY;
};
// From right clockwise in steps of 45 degrees; the smoke leaves behind the nose.
constexpr Sector kSectors[8] = {
    {2, -8, 0}, {3, -4, -4}, {4, 0, 0}, {5, 4, 0}, {6, 8, 0}, {7, 4, 4}, {0, 0, 8}, {1, -4, 4},
};

float CentreX(const GenericRect<float>& box) { return static_cast<float>(box.x + box.w * 0.5); }
float CentreY(const GenericRect<float>& box) { return static_cast<float>(box.y + box.h * 0.5); }

}  // namespace

Missile::Missile() { OBJ_REGISTER(Missile); }

Missile::Missile(int x, int y, GameObject* owner, GameObject* aim, GenericPoint<float> turnAndSpeed, float launchHeading,
                 float straight, float homing, bool through)
    : Projectile(x, y) {
    OBJ_REGISTER(Missile);
    dead = false;
    frame = 0;
    row = 0;
    solid = false;
    screenBound = false;
    shooter = owner;
    target = aim;
    steer = turnAndSpeed;
    heading = launchHeading;
    straightTime = straight;
    homingTime = homing;
    throughBlocks = through;
    blinkTimer = 1.0f;
    box = {static_cast<float>(x), static_cast<float>(y), 16, 16};
    spawnPoint = {static_cast<float>(x), static_cast<float>(y)};
    range = 800;
    sprite = StateSheet("tolvanu:missile.png");
    // The launch sound belongs to the making: it plays even when the pool is full.
    const char* launch = orvik::GameRand() % 100 > 50 ? "tolvanu:hit5.wav" : "tolvanu:hit3.wav";
    Sound::PlayOnce(launch, false, 128, GenericPoint3<float>(0, 0, 0), 0);
}

Missile::Look Missile::LookFor(float flight, GenericPoint<float> at) {
    double radians = flight;
    if (radians < 0) radians += kTwoPi;
    // 361, not 360: a heading a hair under a full turn still reads as right.
    const int degrees = static_cast<int>(radians * 180 / kPi) % 361;
    int sector = static_cast<int>((degrees + 22.5) / 45);
    if (sector >= 8 || sector < 0) sector = 0;
    const Sector& s = kSectors[sector];
    return {
        s.row,
        {orvik::ToPixels(at.x + static_cast<float>(s.smokeX)), orvik::ToPixels(at.y + static_cast<float>(s.smokeY))}};
}

// Whole degrees, as the rocket's guidance counts them; it weaves a little about the line.
void Missile::Steer(float dt) {
    float toTarget = static_cast<float>(std::atan2(CentreY(target->box) - CentreY(box), CentreX(target->box) - CentreX(box)));
    double targetAngle = toTarget;
    if (targetAngle < 0) targetAngle += kTwoPi;
    int targetDeg = static_cast<int>(targetAngle * 180 / kPi) % 360;
    double headRadians = heading;
    if (headRadians < 0) headRadians += kTwoPi;
    const double hd = headRadians * 180 / kPi;
    int headDeg = static_cast<int>(hd) % 360;
    float h = static_cast<float>(hd);
    if (targetDeg <= 0) targetDeg += 360;
    if (headDeg <= 0) headDeg += 360;
    int diff = headDeg - targetDeg;
    if (diff <= 0) diff += 360;
    if (straightTime <= 0) {
        if (homingTime < 0) {
            throughBlocks = false;
        } else {
            const float turn = dt * steer.x;
            if (diff < 180)
                h -= turn;
            else if (diff > 180)
                h += turn;
        }
    }
    straightTime -= dt;
    homingTime -= dt;
    if (h < 0) h += 360;
    heading = static_cast<float>(h * kPi / 180);
}

void Missile::Update(float dt) {
    // A missile of a level without a pool for it is kept off the pools and updated even dead.
    if (IsDead()) return;
    if (target == nullptr || target->IsDead()) {
        dead = true;
        return;
    }
    blinkTimer -= dt;
    if (blinkTimer <= 0) {
        blinkTimer = 1.0f;
        frame = frame == 0 ? 1 : 0;
    }
    Steer(dt);
    const Look look = LookFor(heading, {box.x, box.y});
    row = look.row;
    if (smokeTimer <= 0)
        ParticleCreator::CreateAnimatedSprite(look.smoke.x, look.smoke.y, 0, 0, "tolvanu:fx missile.png", 3, 1.0f, 0);
    smokeTimer = (smokeTimer > 0 ? smokeTimer : kSmokePeriod) - dt;
    box.x += static_cast<float>(std::cos(heading) * steer.y) * dt;
    box.y += static_cast<float>(std::sin(heading) * steer.y) * dt;
    GenericPlayer* player = GameLevel::PlayerInstance;
    if (player != nullptr && Collision::Overlaps(box, player->box)) {
        player->NotifyDamage(this, kPlayerDamage);
        NotifyDamage(nullptr, 0);
    }
    if (throughBlocks) return;
    PoolManager* pools = app::StatePools();
    if (pools != nullptr) BlockPass(*pools);
}

// Every solid block met bursts it once more; the scan does not stop at the first.
void Missile::BlockPass(PoolManager& pools) {
    ReusedCopy buffer;
    ScanSnapshot blocks(pools, GameLevel::CollisionPool, buffer.Get());
    for (size_t i = 0; i < blocks.size(); ++i) {
        GameObject* other = blocks[i];
        if (other == nullptr || other == this || !Collision::Overlaps(box, other->box) || !other->solid ||
            other->IsDead())
            continue;
        blocks.Detach();
        NotifyDamage(nullptr, 0);
    }
}

void Missile::NotifyDamage(GameObject* source, int amount) {
    if (source == nullptr) {
        Explode(nullptr);
        return;
    }
    const bool byPlayer = source == GameLevel::PlayerInstance || source->Is(Types::Get<GenericPlayer>());
    const bool byMonster = shooter != nullptr && shooter->Is(Types::Get<Monster>());
    if (byPlayer && byMonster) {
        // A fresh missile cannot be cut.
        if (amount < 1 || straightTime <= 0) Explode(source);
        return;
    }
    if (dead) GameLevel::Make3DEffect(this, "tolvanu:boom.wav");
}

// Not guarded by `dead`: a missile that explodes twice in a frame shows two bursts.
void Missile::Explode(GameObject* source) {
    if (source != nullptr) Sound::PlayOnce("tolvanu:hit9.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    dead = true;
    GameLevel::Make3DEffect(this, "tolvanu:boom.wav");
}

void Missile::Render() {
    sprite.SetClip(frame * kCell, row * kCell, orvik::ToPixels(box.w), orvik::ToPixels(box.h));
    sprite.Render(orvik::ToPixels(box.x - static_cast<float>(Camera::pos.x)),
                  orvik::ToPixels(box.y - static_cast<float>(Camera::pos.y)), 0);
}

void levelcatalog::ProvideMissile() { ProvidePool<Missile>("Missile"); }
