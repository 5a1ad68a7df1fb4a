// The enemies' shared frame: the combo hold, gravity, timers, animation, the attack and
// walking branches, the step-wise collision resolution and the platform snap.
#include <algorithm>
#include <cmath>

#include "core/app.h"
#include "core/gamerand.h"
#include "game/blocks/movingblock.h"
#include "game/blocks/plataformblock.h"
#include "game/enemies/monster.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "objects/collision.h"
#include "objects/poolmanager.h"

namespace {

// Far beyond any real speed; a speed a script sets absurdly high would otherwise make
// the step search run on for ever.
constexpr float kMaxStepSpeed = 4096;

// The first whole step k (from 0, while k < speed) at which the box moved by k steps of
// dt along (ux, uy) touches the object; -1 when none does.
int FirstTouch(const GenericRect<float>& start, float ux, float uy, float speed, float dt,
               const GenericRect<float>& other) {
    for (int k = 0; static_cast<float>(k) < speed; ++k) {
        const float d = static_cast<float>(k) * dt;
        const GenericRect<float> at{start.x + ux * d, start.y + uy * d, start.w, start.h};
        if (Collision::Overlaps(at, other)) return k;
    }
    return -1;
}

// One component cut against one object: one step short of the first touch, else the
// speed rounded up to whole units.
float CutComponent(const GenericRect<float>& start, bool horizontal, float speed, float dt,
                   const GenericRect<float>& other) {
    if (speed == 0) return 0;
    const float sign = speed > 0 ? 1.0f : -1.0f;
    const float magnitude = std::fabs(speed);
    const int k = FirstTouch(start, horizontal ? sign : 0, horizontal ? 0 : sign, magnitude, dt, other);
    if (k >= 0) return sign * static_cast<float>(k - 1);
    return sign * std::ceil(magnitude);
}

}  // namespace

int Monster::ResolveSteps(float& vx, float& vy, float dt, int group) {
    if (vx == 0 && vy == 0) return -1;
    if (!(std::fabs(vx) <= kMaxStepSpeed) || !(std::fabs(vy) <= kMaxStepSpeed)) return -1;
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return -1;
    const GenericRect<float> start = box;
    // Both probes come from the speeds on entry and stay put for the whole walk.
    const GenericRect<float> down{start.x, start.y + vy * dt, start.w, start.h};
    const GenericRect<float> across{start.x + vx * dt, start.y, start.w, start.h};
    const GameObject* player = GameLevel::PlayerInstance;
    int code = -1;
    // Nothing here calls out, so the group's own list is walked.
    // The box tests come first: they are cheaper than asking an object whether it lives.
    for (GameObject* other : pools->ScanList(group)) {
        if (other == this) continue;
        const bool below = Collision::Overlaps(down, other->box);
        const bool beside = Collision::Overlaps(across, other->box);
        if (!(below || beside) || other->IsDead()) continue;
        if (!(solid || other->solid || collideAll || other == player)) continue;
        if (below) {
            code = vy > 0 ? 0 : 1;
            vy = CutComponent(start, false, vy, dt, other->box);
        }
        if (beside) {
            code = vx > 0 ? 2 : 3;
            vx = CutComponent(start, true, vx, dt, other->box);
        }
        if (vx == 0 && vy == 0) return code;
    }
    return code;
}

bool Monster::GroundAt(GenericRect<float> rect, PoolManager& pools, int group) {
    const int platform = Types::Get<PlataformBlock>();
    for (GameObject* other : pools.ScanList(group)) {
        if (other == this || !Collision::Overlaps(rect, other->box) || other->IsDead()) continue;
        if (other->solid || other->Is(platform)) return true;
    }
    return false;
}

void Monster::Update(float dt) {
    // A corpse does nothing.
    if (IsDead()) return;
    if (!ComboHold(dt)) return;
    if (vy <= 15) vy += gravity * dt;
    float vx = 0;
    Countdowns(dt, vx);
    const float stepVy = noFall ? 0 : vy;
    if (!animationPaused) frameTimer -= dt;
    Animate();
    if (state == StatePrepareAttack) OnPrepareAttackIdle();
    PoolManager* pools = app::StatePools();
    if (attacking || knockback != 0 || state == StatePrepareAttack)
        AttackBranch(dt, vx, stepVy, pools);
    else
        WalkBranch(dt, vx, stepVy, pools);
}

// While the finisher or the refill runs, every enemy holds; only the target is carried.
bool Monster::ComboHold(float dt) {
    if (GenericPlayer::Combo == 0) return true;
    if (GenericPlayer::Combo == 8) {
        row = idleRow;
        frame = 0;
        frameCount = 0;
        return false;
    }
    const ComboStatus& combo = GenericPlayer::CStatus;
    if (combo.carrySpeed != 0 && combo.target == this) {
        comboable = false;
        row = RowCarried;
        frame = 0;
        state = StateCarried;
        box.y += combo.carrySpeed * dt;
    }
    return false;
}

void Monster::Countdowns(float dt, float& vx) {
    vx = 0;
    if (knockback != 0) {
        knockback = knockback > 0 ? std::max(0.0f, knockback - 2 * dt) : std::min(0.0f, knockback + 2 * dt);
        vx = knockback;
    }
    if (hitFlash && hitTimer >= 0) hitTimer -= dt;
    if (jumpCooldown > 0) jumpCooldown -= dt;
}

void Monster::Animate() {
    if (frameTimer > 0) return;
    frameTimer = frameTime;
    frame += 1;
    if (frame < frameCount) return;
    frame = 0;
    OnAnimationEnd();
    if (state == StatePrepareAttack) Attack();
}

void Monster::AttackBranch(float dt, float vx, float stepVy, PoolManager* pools) {
    if (pools != nullptr) Resolve(vx, stepVy, dt, *pools);
    box.x += vx * dt;
    box.y += stepVy * dt;
    if (attacking) OnAttacking(dt);
    if (!attackDone && OnAttack()) {
        attacking = false;
        attackDone = true;
    }
    if (pools != nullptr) PlatformSnap(*pools);
}

void Monster::WalkBranch(float dt, float vx, float stepVy, PoolManager* pools) {
    if (attackCooldown > 0) attackCooldown -= dt;
    const bool jumped = pools != nullptr && ledgeCheck && onGround && LedgeProbes(*pools);
    if (GameLevel::PlayerInstance != nullptr) MyBehavior(dt, vx, stepVy);
    // The hook may just have begun an attack: it stands still this update.
    if (attacking || state == StatePrepareAttack) return;
    if (vx == 0 && !onGround) vx = lastVx;
    const int code = pools != nullptr ? Resolve(vx, stepVy, dt, *pools) : -1;
    // The jump's speed acts from the next update: this update's fall, blocked by the
    // ground it leaves, is no landing.
    if (!noClip) LandAndWalkPose(jumped ? -1 : code, vx);
    if (vx == 0 || turnPending) {
        turnTimer -= dt;
        if (turnTimer <= 0) {
            const GenericRect<float> ahead{facing == 1 ? box.x - 48 : box.x, box.y - 16, 48, 12};
            OnChangeDir(ahead);
        }
    }
    box.x += vx * dt;
    box.y += stepVy * dt;
    if (vx != 0) lastVx = vx;
    if (pools != nullptr) PlatformSnap(*pools);
}

// Two probes below the feet: ground near means walk on, a gap with ground beyond it a
// jump (51 draws in 100, once the cooldown is over) or a turn soon. True on a jump.
bool Monster::LedgeProbes(PoolManager& pools) {
    const float probeY = box.y + 32;
    const GenericRect<float> near{facing == 1 ? box.x - 34 : box.x + 12, probeY, 22, 32};
    const GenericRect<float> far{facing == 1 ? box.x - 49 : box.x + 39, probeY, 22, 32};
    const int group = GameLevel::CollisionPool;
    if (GroundAt(near, pools, group) || !GroundAt(far, pools, group)) return false;
    const int draw = orvik::GameRand() % 100;
    if (draw <= 50 && jumpCooldown <= 0) {
        jumping = true;
        onGround = false;
        vy = -15;
        jumpCooldown = 0;
        return true;
    }
    turnTimer = 0;
    return false;
}

int Monster::Resolve(float& vx, float& stepVy, float dt, PoolManager& pools) {
    int code = -1;
    if (!noClip) code = ResolveSteps(vx, stepVy, dt, GameLevel::CollisionPool);
    if (creatureCollision) ResolveSteps(vx, stepVy, dt, GameLevel::CreaturePool);
    int met = -1;
    if (!noClip) met = Collision::AdjustCollision(vx, stepVy, dt, this, pools, GameLevel::CollisionPool, false);
    if (!noClip && met != 4 && stepVy >= 0) RideBlockUnderFeet(dt, pools);
    if (creatureCollision) Collision::AdjustCollision(vx, stepVy, dt, this, pools, GameLevel::CreaturePool, true);
    return code;
}

// The step-wise resolution leaves a resting enemy up to one step above what it stands
// on, so its moved box never meets the block again: a moving block within that step
// below its feet is met as the carry's contact.
void Monster::RideBlockUnderFeet(float dt, PoolManager& pools) {
    const GenericRect<float> feet{box.x, box.y + box.h, box.w, dt > 1 ? dt : 1.0f};
    const int moving = Types::Get<MovingBlock>();
    for (GameObject* other : pools.ScanList(GameLevel::CollisionPool)) {
        if (other == this || !Collision::Overlaps(feet, other->box) || !other->Is(moving) || other->IsDead()) continue;
        NotifyCollision(other);
        return;
    }
}

void Monster::LandAndWalkPose(int code, float vx) {
    if (!onGround) {
        if (code != 0) {
            row = RowFalling;
            frame = 0;
            frameCount = 0;
            return;
        }
        jumping = false;
        onGround = true;
        walkAnim = false;
        frame = 0;
        frameCount = 4;
        frameTime = frameTimer = 1.5f;
        row = walkRow;
    }
    if (vx == 0 && walkAnim) {
        walkAnim = false;
        frame = 0;
        frameCount = 0;
        frameTime = frameTimer = 1.5f;
        row = idleRow;
    } else if (vx != 0 && !walkAnim) {
        walkAnim = true;
        row = walkRow;
        frame = 0;
        frameCount = 4;
        frameTime = frameTimer = 1.5f;
    }
}

// A platform whose top lies within 4 pixels of the feet takes them onto it. The overlap
// is judged on the box as it was before the first snap, as a collected list would be.
void Monster::PlatformSnap(PoolManager& pools) {
    const GenericRect<float> before = box;
    const int platform = Types::Get<PlataformBlock>();
    for (GameObject* other : pools.ScanList(GameLevel::CollisionPool)) {
        if (other == this || !Collision::Overlaps(before, other->box) || other->IsDead()) continue;
        if (!other->Is(platform)) continue;
        const int d = orvik::ToPixels(box.y + box.h - other->box.y);
        if (d >= -4 && d <= 4) box.y = other->box.y - box.h;
    }
}

// Touching the player stops the fall; a moving block carries the enemy along unless the
// carried box is blocked (by the block too).
void Monster::NotifyCollision(GameObject* other) {
    if (other == nullptr) return;
    if (creatureCollision && other->Is(Types::Get<GenericPlayer>())) vy = 0;
    if (!other->Is(Types::Get<MovingBlock>())) return;
    auto* block = static_cast<MovingBlock*>(other);
    const GenericRect<float> carried{box.x + block->displacement.x, box.y + block->displacement.y, box.w, box.h};
    if (!noClip) {
        PoolManager* pools = app::StatePools();
        if (pools == nullptr || Collision::CheckCollision(carried, this, *pools, GameLevel::CollisionPool, true))
            return;
    }
    box.x = carried.x;
    box.y = carried.y;
    // The block is drawn in step with its rider: it takes off the fraction of the rider's
    // new x, as under the dog.
    block->riderFraction = box.x - std::trunc(box.x);
}
