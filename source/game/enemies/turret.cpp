/*
 * Runs the gun through a loop of three states: watching, charging and recoiling. MyBehavior makes
 * only the first move, into charging, once the rest timer has run out and the player is near
 * enough. The other moves wait for the end of an animation row: OnAnimationEnd calls Attack after
 * the charge, and after the recoil it returns to watching and sets the timer again. Each move
 * therefore sets the state together with its row, frame count and frame time.
 */
#include "game/enemies/turret.h"

#include "game/counterhit.h"
#include "game/enemies/bulletbig.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/halfdead.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"

namespace {

// Centre to centre, the player may come this close before the gun charges.
constexpr double kReach = 96;
constexpr float kBulletSpeed = 10;
constexpr const char* kFlash = "tolvanu:fx turret.png";

}  // namespace

Turret::Turret() { OBJ_REGISTER(Turret); }

// A side of 0 faces right; any other value takes the left-facing offset here and the leftward shot
// in Attack.
Turret::Turret(float x, float y, int side, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(Turret);
    OnMake();
    frameWidth = 32;
    hp = 6;
    // Its start-up slide: the loop's attack branch lets it settle onto ground close below.
    knockback = 3.0f;
    row = 1;
    frameCount = 1;
    hurtsOnContact = false;
    mirrorLeft = true;
    ledgeCheck = false;
    walkAnim = false;
    facing = side;
    box.w = 24;
    box.h = 20;
    drawOffsetY = 11;
    if (facing == 0) {
        drawOffsetX = 2;
        box.x = x + 4;
    } else {
        drawOffsetX = 6;
    }
}

void Turret::OnMake() {
    body = StateSheet("tolvanu:turret.png");
    turnTime = 9.0f;
    state = StateWatching;
    // Loaded, never drawn: neither overlay flag is set.
    effect = StateSheet(kFlash);
    solid = true;
}

void Turret::MyBehavior(float dt, float& vx, float& vy) {
    vy = 0;
    if (state == StateWatching && behaviourTimer <= 0) {
        if (CentreDistance(GameLevel::PlayerInstance->box, box) <= kReach) {
            // Leaving StateWatching at once keeps the next step from restarting the charge and its
            // sound while the player stays in reach.
            state = StateCharging;
            row = 1;
            frame = 0;
            GameLevel::Make3DEffect(this, "tolvanu:charging my lazor 3.wav");
            frameCount = 9;
            frameTime = frameTimer = 0.7f;
        }
        vx = 0;
    }
    behaviourTimer -= dt;
}

void Turret::OnAnimationEnd() {
    if (state == StateRecoiling) {
        row = 0;
        frame = 0;
        frameCount = 1;
        frameTime = frameTimer = 1.5f;
        state = StateWatching;
        // MyBehavior tests the timer before lowering it, so with a dt of 1 twelve calls use up the
        // rest and the thirteenth measures the distance again.
        behaviourTimer = 12;
    } else if (state == StateCharging) {
        Attack();
    }
}

void Turret::Attack() {
    GameLevel::Make3DEffect(this, "tolvanu:pew2.wav");
    const bool right = facing == 0;
    const int top = orvik::ToPixels(box.y - 1);
    // With the 24-wide box at x 100, a shot to the right starts at 112 and one to the left at 94.
    const int bulletX = right ? orvik::ToPixels(box.x - (12 - box.w)) : orvik::ToPixels(box.x - 6);
    const GenericPoint<float> velocity(right ? kBulletSpeed : -kBulletSpeed, 0);
    SpawnInCurrentState(BulletBig(bulletX, top, velocity, this));
    const int flashX = right ? orvik::ToPixels(box.x - (2 - box.w)) : orvik::ToPixels(box.x - 13);
    Particle* flash = ParticleCreator::CreateAnimatedSprite(flashX, top, 0, 0, kFlash, 4, 1.0f, 0);
    // The flash is drawn for a gun facing left; a right-facing one mirrors it.
    if (flash != nullptr && right) flash->sprite.SetFlip(SDL_FLIP_HORIZONTAL);
    state = StateRecoiling;
    row = 2;
    frame = 0;
    frameCount = 7;
    frameTime = frameTimer = 0.6f;
}

void Turret::OnDamaged(GameObject*, int amount) {
    // An amount equal to kCounterHit leaves hp alone; any other is subtracted, so hits of 1 bring
    // the starting 6 to 0 at the sixth.
    if (amount != kCounterHit) hp -= amount;
}

void Turret::OnDie(GameObject*) { SpawnHalves({.at = {box.x - 2, box.y - 4}, .row = 1, .big = true}); }

// It never turns: the turn timer just starts over.
void Turret::OnChangeDir(GenericRect<float>) {
    if (state == StateWatching) turnTimer = turnTime;
}

void levelcatalog::ProvideTurret() {
    ProvideClass("Turret", [](const SpawnArgs& a) { return Turret(a.x, a.y, a.facing, a.mobId); });
}
