#include "game/enemies/rotateturret.h"

#include "core/console.h"
#include "game/counterhit.h"
#include "game/enemies/shuriken.h"
#include "game/level/levelclass.h"
#include "objects/particlecreator.h"
#include "sound/sound.h"

namespace {

// Where a shot leaves from, as an offset from the box's centre, per side.
constexpr float kMuzzle[RotateTurret::kSides][2] = {{-2, -11}, {0, -9}, {-2, -8}, {-5, -9}};
// The shot's velocity per side and aim: from along the wall, through straight away from
// it, to along the wall the other way. The diagonals are (7, 7), slower than 14.
constexpr float kVelocity[RotateTurret::kSides][RotateTurret::kAims][2] = {
    {{-14, 0}, {-7, 7}, {0, 14}, {7, 7}, {14, 0}},
    {{0, -14}, {-7, -7}, {-14, 0}, {-7, 7}, {0, 14}},
    {{14, 0}, {7, -7}, {0, -14}, {-7, -7}, {-14, 0}},
    {{0, 14}, {7, 7}, {14, 0}, {7, -7}, {0, -14}},
};

// Sides 1 and 3 hang on walls: their box stands upright.
bool OnWall(int side) { return side == 1 || side == 3; }

}  // namespace

RotateTurret::RotateTurret() { OBJ_REGISTER(RotateTurret); }

RotateTurret::RotateTurret(float x, float y, int id, int side) : Monster(x, y, id, Normal) {
    OBJ_REGISTER(RotateTurret);
    wallSide = side;
    row = side;
    OnMake();
    hp = 1;
    aim = 0;
    box.x = x;
    box.y = y;
    if (side == 2) {
        drawOffsetY = 8;
        box.y = y + 8;
    } else if (side == 1) {
        drawOffsetX = 8;
        box.x = x + 8;
    }
    // Said once per turret, at its making; it then never fires.
    if (!KnownSide()) LogTagged("RotateTurret", "Wall side %d is not one of 0 to 3: the turret fires nothing", side);
}

void RotateTurret::OnMake() {
    hp = 1;
    state = StateTurning;
    ledgeCheck = false;
    box.w = OnWall(wallSide) ? 7.0f : 16.0f;
    box.h = OnWall(wallSide) ? 16.0f : 7.0f;
    drawOffsetY = 0;
    drawOffsetX = 0;
    mirrorLeft = false;
    frameWidth = frameHeight = 16;
    frameCount = 1;
    // The clock stands still; the behaviour picks the column.
    frameTime = frameTimer = 9999;
    solid = false;
    hurtsOnContact = true;
    showHitbox = false;
    noClip = true;
    facing = 0;
    noFall = true;
    body = StateSheet("tolvanu:wallie.png");
}

// Never reached in play: the turret never prepares an attack.
void RotateTurret::Attack() {
    state = StateAttacking;
    attacking = true;
    attackDone = false;
    frame = 0;
    frameCount = 4;
}

GenericPoint<float> RotateTurret::Centre() const {
    return GenericPoint<float>(static_cast<float>(box.x + box.w / 2.0), static_cast<float>(box.y + box.h / 2.0));
}

void RotateTurret::MyBehavior(float, float& vx, float& vy) {
    vx = 0;
    vy = 0;
    row = wallSide;
    if (state == StateTurning && attackCooldown <= 0) {
        const int next = facing == 0 ? aim + 1 : aim - 1;
        if (next == -1) {
            aim = 1;
            facing = 0;
        } else if (next == kAims) {
            aim = kAims - 2;
            facing = 1;
        } else {
            aim = next;
        }
        attackCooldown = 4;
        state = StateAiming;
    } else if (state == StateAiming && attackCooldown <= 0) {
        OnAttack();
        attackCooldown = 6;
        state = StateTurning;
    }
    frame = aim;
}

bool RotateTurret::OnAttack() {
    row = wallSide;
    state = StateTurning;
    if (!KnownSide() || aim < 0 || aim >= kAims) return true;
    const GenericPoint<float> centre = Centre();
    const float* muzzle = kMuzzle[wallSide];
    const float* velocity = kVelocity[wallSide][aim];
    SpawnInCurrentState(Shuriken(centre.x + muzzle[0], centre.y + muzzle[1],
                                 GenericPoint<float>(velocity[0], velocity[1]), this, -1, true));
    return true;
}

// Every hit sounds; only a damaging one bursts and costs hit points.
void RotateTurret::OnDamaged(GameObject*, int amount) {
    attacking = false;
    Sound::PlayOnce("tolvanu:porrada.wav", false, 128, GenericPoint3<float>(0, 0, 0), 0);
    if (amount == kCounterHit) return;
    const GenericPoint<float> centre = Centre();
    ParticleCreator::CreateAnimatedSprite(orvik::ToPixels(centre.x - 4), orvik::ToPixels(centre.y - 4), 0, 0,
                                          "tolvanu:fx explosao peq.png", 6, 1.0f, 0);
    hp -= amount;
}

void levelcatalog::ProvideRotateTurret() {
    ProvideClass("RotateTurret", [](const SpawnArgs& a) { return RotateTurret(a.x, a.y, a.mobId, a.n0); });
}
