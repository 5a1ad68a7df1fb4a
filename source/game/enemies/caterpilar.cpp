/*
 * The machine crawls, aims, fires, pauses and crawls again, and hasLauncher decides what the fire
 * state does. With the launcher OnAttack sends a missile and the animation's end starts the pause;
 * without it OnAttack moves on to the burst state, which the behaviour step runs and ends itself.
 * The behaviour timer measures the pauses, while attackCooldown keeps the next aim away. Losing
 * the launcher cuts into whatever state is running and puts the machine back to crawling.
 */
#include "game/enemies/caterpilar.h"

#include "game/counterhit.h"
#include "game/enemies/centredistance.h"
#include "game/enemies/halfdead.h"
#include "game/enemies/missile.h"
#include "game/enemies/shuriken.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "game/player/genericplayer.h"
#include "objects/particlecreator.h"
#include "objects/particles.h"

namespace {

constexpr double kReach = 68;
constexpr double kBurstNear = 36;
constexpr float kAttackCooldown = 12;
constexpr float kShotSpeed = 14;
constexpr int kBurstShots = 2;
constexpr const char* kWithLauncher = "tolvanu:missile caterpilar.png";
constexpr const char* kWithout = "tolvanu:missile caterpilar2.png";

}  // namespace

Caterpilar::Caterpilar() { OBJ_REGISTER(Caterpilar); }

Caterpilar::Caterpilar(float x, float y, int id) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(Caterpilar);
    OnMake();
    frameWidth = 32;
    box.w = 32;
    box.h -= 4;
    hp = 4;
    // Its start-up drift to the right; it crawls once this has decayed.
    knockback = 3.0f;
    frameCount = 5;
    hurtsOnContact = false;
    mirrorLeft = false;
    hasLauncher = true;
    drawOffsetY = 11;
}

void Caterpilar::OnMake() {
    body = StateSheet(kWithLauncher);
    turnTime = 2.0f;
    state = StateCrawl;
    solid = true;
    creatureCollision = true;
}

void Caterpilar::MyBehavior(float dt, float& vx, float&) {
    switch (state) {
        case StateCrawl: Crawl(vx); break;
        case StatePause:
            // The pause lasts 10 time units after a missile and 5 after a burst, as set by whoever
            // entered it.
            if (behaviourTimer <= 0) {
                state = StateCrawl;
                row = 1;
                facing = facing == 0 ? 1 : 0;
                // The crawl starts in this frame: standing, with the turn timer run out
                // during the pause, it would turn straight back. Blocked, it turns at once.
                Crawl(vx);
            }
            break;
        case StateBurst:
            // The burst row has two frames: frame 1 fires once and frame 0 clears attackDone, so
            // each pass through the row gives one shot.
            if (frame == 1) {
                if (!attackDone) {
                    attackDone = true;
                    FireShot();
                    shotCounter += 1;
                }
                // The counter starts at 0 and reads 1, 2 and 3 after the shots. Only 3 exceeds the
                // limit, so the burst ends in the same step as its third shot.
                if (shotCounter > kBurstShots) {
                    state = StatePause;
                    row = 0;
                    frame = 0;
                    frameCount = 1;
                    frameTime = 2.5f;
                    // The end of the pause turns it once more, so after a burst it crawls on the
                    // way it fired. After a missile there is only that later turn, and it goes
                    // back.
                    facing = facing == 0 ? 1 : 0;
                    behaviourTimer = 5;
                }
            } else {
                attackDone = false;
            }
            break;
        default: break;
    }
    behaviourTimer -= dt;
}

void Caterpilar::Crawl(float& vx) {
    frameCount = 6;
    row = facing == 0 ? 1 : 2;
    const GenericPlayer* player = GameLevel::PlayerInstance;
    const double distance = CentreDistance(player->box, box);
    if (hasLauncher) {
        // The four aim frames take 1.5 each, 6 time units in all; without the launcher they take
        // 0.5 each, so 2. The facing is left alone here, while the burst's straight shots need it
        // turned toward the player first.
        if (distance <= kReach && attackCooldown <= 0) BeginAim(1.5f);
        vx = facing == 1 ? -3.0f : 3.0f;
        return;
    }
    // At a distance of 36 or less it does not aim but keeps crawling at full speed.
    if (distance > kBurstNear && distance <= kReach && attackCooldown <= 0) {
        BeginAim(0.5f);
        facing = box.x > player->box.x ? 1 : 0;
    }
    vx = facing == 1 ? -6.0f : 6.0f;
}

void Caterpilar::BeginAim(float aimFrameTime) {
    walkAnim = false;
    attacking = true;
    state = StateAim;
    row = 3;
    frame = 0;
    frameCount = 4;
    frameTime = frameTimer = aimFrameTime;
    // The aim's end and the fire's end set this again, so after a missile the 12 units count from
    // the start of the pause.
    attackCooldown = kAttackCooldown;
}

void Caterpilar::OnAnimationEnd() {
    if (state == StateAim) {
        row = 4;
        frame = 0;
        frameCount = 3;
        frameTime = frameTimer = 2.5f;
        attackCooldown = kAttackCooldown;
        state = StateFire;
        // OnAttack does nothing while this is set, so it must be cleared for each new attack.
        attackDone = false;
    } else if (state == StateFire) {
        row = 1;
        frame = 0;
        frameCount = 3;
        frameTime = frameTimer = 1.5f;
        attackCooldown = kAttackCooldown;
        state = StatePause;
        behaviourTimer = 10;
        walkAnim = true;
    }
}

// Called in the fire row's first frame, right after the aim ended.
bool Caterpilar::OnAttack() {
    if (attackDone) return true;
    if (hasLauncher) {
        SpawnInCurrentState(Missile(orvik::ToPixels(box.x + 6), orvik::ToPixels(box.y + 2), this,
                                    GameLevel::PlayerInstance, {19, 8}, 4.71f, 5.0f, 30.0f, false));
        Particle* flash = ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(box.x), orvik::ToPixels(box.y - 10), 0,
                                                                0, "tolvanu:fx missile caterpilar.png", 6, 1.0f, 0);
        if (flash != nullptr) flash->layer = 99999;
        frameTime = frameTimer = 2.5f;
        return true;
    }
    // Leaving the fire state here keeps OnAnimationEnd from starting the missile's long pause.
    state = StateBurst;
    shotCounter = 0;
    frame = 0;
    row = 4;
    frameCount = 2;
    // The frame timer keeps its 2.5.
    frameTime = 1.0f;
    return true;
}

void Caterpilar::FireShot() {
    const bool left = facing == 1;
    const GenericPoint<float> velocity(left ? -kShotSpeed : kShotSpeed, 0);
    SpawnInCurrentState(Shuriken(left ? box.x : box.x + 22, box.y + 1, velocity, this, -1, true));
}

void Caterpilar::OnChangeDir(GenericRect<float>) {
    // Turns are taken only while crawling, so an obstacle cannot spoil the direction of an aim or
    // a burst.
    if (state != StateCrawl) return;
    turnTimer = turnTime;
    facing = facing == 0 ? 1 : 0;
}

void Caterpilar::OnDamaged(GameObject*, int amount) {
    // This must come before the subtraction, as a counter hit costs no hit points.
    if (amount == kCounterHit) return;
    hp -= amount;
    // From 4, three hits of 1 break the launcher off. Two hits of 2 go 4, 2, 0 and never meet the
    // 1, so it dies with the launcher still on.
    if (amount != 0 && hp == 1 && hasLauncher) BreakLauncher();
}

void Caterpilar::BreakLauncher() {
    hasLauncher = false;
    hurtsOnContact = true;
    mirrorLeft = true;
    frame = 0;
    state = StateCrawl;
    attacking = false;
    facing = facing == 0 ? 1 : 0;
    row = facing == 0 ? 1 : 2;
    // OnMake loads the sheet with the launcher, so the picture has to be swapped here.
    body = StateSheet(kWithout);
    SpawnInCurrentState(HalfDead(box.x, box.y, {1.5f, -3.0f}, 2, 1, true, false, 0));
    SpawnInCurrentState(HalfDead(box.x, box.y, {-1.5f, -3.0f}, 2, 0, true, false, 0));
}

void Caterpilar::OnDie(GameObject*) {
    // A death with hit points left drops no pieces.
    if (hp > 0) return;
    SpawnInCurrentState(HalfDead(box.x, box.y, {1.5f, -3.0f}, 3, 1, true, false, 0));
    SpawnInCurrentState(HalfDead(box.x, box.y, {-1.5f, -3.0f}, 3, 0, true, false, 0));
}

void levelcatalog::ProvideCaterpilar() {
    ProvideClass("Caterpilar", [](const SpawnArgs& a) { return Caterpilar(a.x, a.y, a.mobId); });
}
