// The flamingo's fireball: its three courses, its sheets and its sounds.
#include "game/bosses/flamingoballs.h"

#include <cmath>

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/bosses/flamingflamingo.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/particlecreator.h"
#include "sound/sound.h"

namespace {

void PlayOwn(const char* file) { Sound::PlayOnce(file, false, 128, GenericPoint3<float>(0, 0, 0), 0); }

// The type test comes before the cast, so a null owner or one of another class gives null, and
// Update then leaves a ring ball where it is.
FlamingFlamingo* Flamingo(GameObject* owner) {
    if (owner == nullptr || !owner->Is(Types::Get<FlamingFlamingo>())) return nullptr;
    return static_cast<FlamingFlamingo*>(owner);
}

}  // namespace

FlamingoBall::FlamingoBall() {
    OBJ_REGISTER(FlamingoBall);
    anim.frameCount = 1;
    anim.frameTime = anim.clock = 1.0f;
    anim.looping = true;
}

FlamingoBall::FlamingoBall(int x, int y, int n, GameObject* owner, bool aimed)
    : Projectile(x, y), shooter(owner), aimed(aimed) {
    OBJ_REGISTER(FlamingoBall);
    dead = false;
    screenBound = false;
    solid = false;
    range = 1800;
    // The 8 x 8 box sits in the middle of the 16 x 16 cell, because Render draws the cell 4 to the
    // left of the box and 4 above it.
    box = {static_cast<float>(x - 4), static_cast<float>(y + 4), 8, 8};
    spawnPoint = {box.x, box.y};
    sprite = StateSheet(kSheet);
    flightSprite = StateSheet(kFlightSheet);
    anim.frameWidth = anim.frameHeight = 16;
    anim.frameCount = 6;
    anim.frameTime = anim.clock = 0.8f;
    anim.looping = true;
    // With n = 2 the ball shows after 2 units. Its other timers start only then: holdTimer is 22,
    // and blocks count after wallDelay, 27.
    if (n >= 0) {
        startDelay = static_cast<float>(n);
        holdTimer = 5.0f * n + 12;
        wallDelay = 5.0f * n + 17;
    } else {
        orbiting = true;
        holdTimer = 999;
        wallDelay = 9999;
        // For n = -90 the delay is -90 / 60 x -1.5 = 2.25 units and the angle is 1.57, a quarter
        // turn in radians.
        startDelay = n / 60.0f * -1.5f;
        angle = static_cast<float>(-n * 3.14159265 / 180);
    }
}

void FlamingoBall::Launch() {
    sprite = flightSprite;
    anim.row = 0;
    anim.frame = 0;
    anim.frameCount = 6;
    anim.frameTime = anim.clock = 1.2f;
}

void FlamingoBall::Update(float dt) {
    if (shooter != nullptr && shooter->IsDead()) {
        dead = true;
        return;
    }
    if (startDelay > 0) {
        startDelay -= dt;
        // The angle moves on during the delay too, so ring balls that appear at different times
        // keep the spacing they were made with.
        if (orbiting) angle += 0.5f * dt;
        return;
    }
    if (!fireSoundPlayed) {
        PlayOwn("tolvanu:fogo.wav");
        fireSoundPlayed = true;
    }
    anim.Step(dt);
    GenericPlayer* player = GameLevel::PlayerInstance;
    // Row 0 flares up, row 1 loops until holdTimer is out, and the end of row 2 launches. Launch
    // returns to row 0, where a held ball's spent holdTimer keeps it from entering row 1 again.
    if (anim.ended && anim.row == 0 && holdTimer > 0) {
        anim.row = 1;
        anim.frame = 0;
        anim.frameCount = 4;
        anim.frameTime = anim.clock = 1.8f;
    }
    holdTimer -= dt;
    if (holdTimer <= 0 && anim.row == 1 && !orbiting) {
        anim.row = 2;
        anim.frame = 0;
        anim.frameCount = 2;
        anim.frameTime = anim.clock = 1.8f;
    } else if (anim.ended && anim.row == 2) {
        Launch();
        if (!aimed) {
            velocity.y = 6;
        } else if (player != nullptr) {
            // The aim is taken once, centre to centre, so the ball does not follow the player
            // afterwards. With the player 30 to the right and 40 below, the velocity is (7.2,
            // 9.6).
            const double a = std::atan2((player->box.y + player->box.h / 2.0) - (box.y + box.h / 2.0),
                                        (player->box.x + player->box.w / 2.0) - (box.x + box.w / 2.0));
            velocity = {static_cast<float>(12 * std::cos(a)), static_cast<float>(12 * std::sin(a))};
        }
    }
    wallDelay -= dt;
    if (orbiting) {
        angle += 0.5f * dt;
        if (FlamingFlamingo* boss = Flamingo(shooter)) {
            box.x = static_cast<float>(boss->box.x + boss->box.w / 2 - 6 + 22 * std::cos(angle));
            box.y = static_cast<float>(boss->box.y + boss->box.h / 2 - 8 + 22 * std::sin(angle));
            if (boss->releaseRing) {
                orbiting = false;
                // The release cuts the long wall delay to 1 unit and sends the ball outwards along
                // its radius at 12.
                wallDelay = 1.0f;
                velocity = {12 * std::cos(angle), 12 * std::sin(angle)};
                Launch();
                screenBound = true;
            }
        }
    } else if (aimed) {
        if (!launchSoundPlayed && velocity.y != 0) {
            PlayOwn("tolvanu:atira fogo2.wav");
            launchSoundPlayed = true;
        }
        box.x += velocity.x * dt;
        box.y += velocity.y * dt;
    } else if (velocity.y != 0) {
        if (!launchSoundPlayed) {
            PlayOwn("tolvanu:atira fogo2.wav");
            launchSoundPlayed = true;
        }
        // The sideways speed 4 cos(angle) adds up to an offset of about 4 sin(angle), so the ball
        // sways some 4 to either side while it falls.
        angle += dt;
        box.x += 4 * std::cos(angle) * dt;
        box.y += velocity.y * dt;
    }
    // A touch does not end the ball: the damage is reported again on each update in which the
    // boxes overlap, also while the ball still hangs or circles.
    if (player != nullptr && Collision::Overlaps(box, player->box)) player->NotifyDamage(shooter, 4);
    PoolManager* pools = app::StatePools();
    if (wallDelay <= 0 && pools != nullptr &&
        Collision::CheckCollision(box, this, *pools, GameLevel::CollisionPool, true)) {
        ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y), 0, 0,
                                              "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
        dead = true;
    }
}

void FlamingoBall::Render() {
    if (startDelay > 0 || !sprite.IsLoaded()) return;
    const bool falling = !aimed && velocity.y != 0;
    sprite.SetFlip(!falling && velocity.x < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    anim.ClipCell(sprite);
    sprite.Render(
        GenericPoint<int>(orvik::ToPixels(box.x - Camera::pos.x - 4), orvik::ToPixels(box.y - Camera::pos.y - 4)),
        falling ? 90 : 0);
}

void levelcatalog::ProvideFlamingoBall() { ProvidePool<FlamingoBall>("FlamingoBall"); }
