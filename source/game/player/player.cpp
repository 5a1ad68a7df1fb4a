// The dog's construction and its frame: movement, jumps and the dash.
#include "game/player/player.h"

#include "core/app.h"
#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/camera.h"
#include "game/bosses/boss.h"
#include "game/level/gamelevel.h"
#include "game/level/levelclass.h"
#include "objects/collision.h"
#include "sound/sound.h"

void PlayPlayerSound(const char* name) { Sound::PlayOnce(name, false, 128, GenericPoint3<float>(0, 0, 0), 0); }

Player::Player() {
    OBJ_REGISTER(Player);
    hp = 0;
    cameraControl = true;
}

Player::Player(float x, float y) {
    OBJ_REGISTER(Player);
    box = {x + 2, y, 8, 16};
    solid = true;
    facing = 0;
    inputLocked = dashing = noRender = false;
    cameraControl = true;
    vy = 10;
    invulnTimer = 0;
    pushX = 0;
    hp = 20;
    autoRun = hideBody = false;
    body = StateSheet("tolvanu:dogsheet.png");
    effects = StateSheet("tolvanu:fx dog.png");
    Camera::speed = 32;
    BindKeys();
    Camera::Offset_x = Camera::Offset_y = 0;
    // A finisher or refill that a dead body left running must not hold the new one.
    Combo = 0;
    CStatus = ComboStatus{};
}

void Player::NotifyInPool(void*) { GameLevel::SetFollowObject(this, false); }

// A scripted jump has no held key behind it, so jumpBoost keeps Jump from cutting the rise to -4;
// the next landing clears the flag.
void Player::MakeJump(float speed) {
    vy = speed;
    jumpBoost = true;
}

// Halves the box from the top and keeps the feet in place: a box at y 100 and 16 high becomes y
// 108 and 8 high, both ending at 116. The early return matters, since a second call would push the
// body 8 pixels into the floor.
void Player::EnableDash() {
    if (dashing) return;
    box.y += 8;
    dashing = true;
    dashTimer = 4;
    PlayPlayerSound("tolvanu:dash.wav");
    if (cameraControl) {
        Camera::Offset_x = 0;
        Camera::Offset_y = -4;
    }
    box.w = 8;
    box.h = 8;
    row = 20;
    column = 0;
    frameCount = 2;
    frameDuration = frameTimer = 0.9f;
}

// Grows the box back upward by the 8 pixels EnableDash took. It does not test for a ceiling, so
// the caller must know there is room, as DashEndTest does.
void Player::DisableDash() {
    if (!dashing) return;
    dashing = false;
    Camera::Offset_x = Camera::Offset_y = 0;
    box.w = 8;
    box.h = 16;
    box.y -= 8;
    row = 0;
    dashTimer = 0;
}


// The helpers build up a wanted speed in dx and dy, Collide trims it, and only then is the box
// moved. The order matters: walking, scripted running, knockback and the dash each overwrite dx,
// so the later one wins.
void Player::Update(float dt) {
    PoolManager* pools = app::StatePools();
    if (pools == nullptr) return;
    if (!ProcessCrushing()) return;
    HealthLoop(dt);
    hurtSoundCooldown -= dt;
    contactCount = 0;
    if (Boss::instance == nullptr || Boss::instance->IsDead()) {
        victoryTimer -= dt;
        if (victoryTimer <= 0) {
            VictoryStep(dt, *pools);
            return;
        }
    }
    ProcessAnimation(dt);
    if (!ProcessCombo(dt)) return;
    float dx = 0;
    float dy = 0;
    Walk(dx, dy, dt, *pools);
    if (freezeTimer > 0 && (input.KeyPress(ActionLeft) || input.KeyPress(ActionRight) || input.KeyPress(ActionUp) ||
                            input.KeyPress(ActionDown)))
        FreezePress();
    if (!slashing) facing = wantFacing;
    if (autoRun) {
        dx = row == 18 ? 5.0f : 19.0f;
        if (row != 18) dy = 0;
    }
    if (knockback != 0) {
        // Decays toward zero by 2 per time unit, and the clamp stops it there so that it cannot
        // turn round: 0.5 with dt 0.5 gives 0, not -0.5.
        knockback = knockback > 0 ? std::max(0.0f, knockback - 2 * dt) : std::min(0.0f, knockback + 2 * dt);
        dx = knockback;
        if (!onGround) {
            column = 0;
            frameCount = 0;
            row = bounced ? 4 : 5;
        }
    }
    Jump(*pools);
    AttackPress();
    // The limit is tested before gravity is added, so vy may pass 15 for one frame: 14.8 with dt
    // 0.2 gives 15.4, and the next frame sets 15.
    if (vy < 15)
        vy += 3 * dt;
    else
        vy = 15;
    if (dashing) dx = facing == 1 ? -14.0f : 14.0f;
    dy += vy;
    if (knockback == 0 || bounced) PoseFromMotion(dx, dy);
    if (!autoRun) {
        dx += pushX;
        pushX = 0;
        IceStep(dx, dt);
    }
    if (!Collide(dx, dy, dt, *pools)) return;
    FreezeStep(dt);
    lastDx = dx;
    box.x += dx * dt;
    box.y += dy * dt;
    circle.x = box.x;
    circle.y = box.y;
    DashEndTest(dx, dy, dt, *pools);
    if (!CreaturePass(*pools)) return;
    Blink(dt);
    walkBoost = {0, 0};
}

// Left wins when both directions are held. Only wantFacing changes here; Update copies it to
// facing unless a slash is running, so a slash keeps its direction.
void Player::Walk(float& dx, float& dy, float dt, PoolManager& pools) {
    if (dashing || inputLocked || freezeTimer > 0) return;
    if (input.IsKeyDown(ActionLeft)) {
        wantFacing = 1;
        dx = walkBoost.x - 8;
    } else if (input.IsKeyDown(ActionRight)) {
        wantFacing = 0;
        dx = walkBoost.x + 8;
    } else {
        return;
    }
    Collision::AdjustCollisionIndependent(dx, dy, dt, this, pools, GameLevel::CollisionPool, 0.5f, true);
}

void Player::Jump(PoolManager& pools) {
    if (!input.IsKeyDown(ActionJump) || inputLocked || autoRun) {
        // Letting go early cuts the rise short; a scripted jump keeps its speed.
        if (vy < -4 && !jumpBoost) vy = -4;
        return;
    }
    const bool pressed = input.KeyPress(ActionJump);
    if (freezeTimer > 0) {
        if (pressed) FreezePress();
        return;
    }
    if (onGround && !dashing) {
        if (slashing) return;
        if (input.IsKeyDown(ActionDown)) {
            if (pressed) {
                EnableDash();
                jumpCount = 1;
            }
            return;
        }
        // Held is enough: holding jump hops again at every landing.
        frameCount = 2;
        frameDuration = frameTimer = 2.0f;
        column = 0;
        jumpCount = 1;
        PlayPlayerSound("tolvanu:hit14.wav");
        // Cleared before Collide runs, which would otherwise take the upward speed for walking off
        // an edge and set the falling pose.
        onGround = false;
        // Gravity takes 3 off per time unit, so a fully held jump rises for about 5 units and some
        // 37 pixels.
        vy = -15;
        return;
    }
    if (!pressed || slashing) return;
    if (dashing) {
        const GenericRect<float> standing{box.x, box.y - 8, box.w, 16};
        if (!(dashTimer < 5) || Collision::CheckCollision(standing, this, pools, GameLevel::CollisionPool, true))
            return;
    }
    // A count of 1 means the air jump is still unused; using it makes 2, and later presses add to
    // the count without a jump.
    if (jumpCount == 1) {
        vy = -15;
        PlayPlayerSound("tolvanu:hit14.wav");
    }
    jumpCount += 1;
}

// Vertical speed picks the row in the air: rising below -1, the top between -1 and 1, falling
// above 1. At exactly -1 or 1 the last row stays.
void Player::PoseFromMotion(float& dx, float dy) {
    if (slashing) {
        // A ground slash holds the body still.
        if (onGround || landed) dx = 0;
    } else if (dashing) {
        row = 20;
    } else if (onGround) {
        if (autoRun) return;
        if (dx != 0) {
            row = 1;
            frameCount = 4;
            frameDuration = 1.4f;
        } else {
            row = 0;
            column = 0;
            frameCount = 0;
        }
    } else if (dy < -1) {
        row = jumpCount == 1 ? 2 : 21;
    } else if (dy > -1 && dy < 1) {
        row = 3;
    } else if (dy > 1) {
        row = 4;
    }
}

bool Player::Collide(float& dx, float& dy, float dt, PoolManager& pools) {
    const int codeA =
        Collision::AdjustCollisionIndependent(dx, dy, dt, this, pools, GameLevel::CollisionPool, 0.1f, true);
    const int codeB =
        Collision::AdjustCollisionIndependent(dx, dy, dt, this, pools, GameLevel::CreaturePool, 0.1f, true);
    // Code 0 is treated as touching down, and a creature under the body serves as well as a block.
    // It counts only in the air, so a standing body does not land again each frame.
    if (codeA == 0 || codeB == 0) {
        if (!onGround) landed = true;
    } else if (codeA == 1 && !onGround && vy < 0) {
        vy = 0;
    }
    if (dx == 0) iceSpeed = 0;
    bool landing = false;
    if (landed) {
        // Remembered past the reset of landed, so that what is left of dy this frame is not taken
        // below for walking off an edge.
        landing = true;
        landed = slashing = jumpBoost = false;
        onGround = true;
        column = 0;
        if (autoRun) {
            row = 18;
            frameCount = 3;
            frameDuration = frameTimer = 1.5f;
            return false;
        }
        row = 0;
        frameCount = 0;
        frameDuration = frameTimer = 0;
        solid = true;
        jumpCount = 1;
    }
    // AdjustCollision may change dx, so the bounce uses the speed from before the call: 10 comes
    // back as -6.
    const float given = dx;
    if (Collision::AdjustCollision(dx, dy, dt, this, pools, GameLevel::CollisionPool, true) == 4 && given != 0) {
        iceSpeed = 0;
        dx = -0.6f * given;
    }
    Collision::AdjustCollision(dx, dy, dt, this, pools, GameLevel::CreaturePool, true);
    // The floor search stops a step times the frame's length short of the floor, so a frame
    // shorter than the last finds the floor a hair further down: still standing, not a fall
    // (which would end a slash or a dash at a high frame rate).
    if (onGround && dy > 0 && !landing && FloorWithin(0.25f, pools)) dy = 0;
    if (onGround && dy != 0 && !landing) {
        jumpCount = 1;
        onGround = false;
        // Gravity has kept adding to vy while the floor held dy, so without this the fall would
        // start at up to 15.
        if (vy > 0) vy = 4;
        row = 4;
        column = 0;
        frameDuration = frameTimer = 1.3f;
        frameCount = 2;
    }
    return true;
}

// Something solid under the body's feet within this depth; the edges are left out, so a
// wall beside the body is no floor.
bool Player::FloorWithin(float depth, PoolManager& pools) {
    const GenericRect<float> feet{box.x + 0.5f, box.y + box.h, box.w - 1, depth};
    return Collision::CheckCollision(feet, this, pools, GameLevel::CollisionPool, true) ||
           Collision::CheckCollision(feet, this, pools, GameLevel::CreaturePool, true);
}

// A dash never ends under a ceiling lower than the standing box.
void Player::DashEndTest(float dx, float dy, float dt, PoolManager& pools) {
    if (!dashing) return;
    dashTimer -= dt;
    bool room = false;
    if (dashTimer <= 0)
        room = !Collision::CheckCollision({box.x - 1, box.y - 8, 9, 16}, this, pools, GameLevel::CollisionPool, true);
    const bool blocked =
        Collision::CheckCollision({box.x, box.y - 8, box.w, 16}, this, pools, GameLevel::CollisionPool, true);
    // Leaving the ground, being stopped by a wall, or locked input ends the dash before its time;
    // blocked overrides them all, so the dash goes on while the ceiling is low.
    if ((dy != 0 || dx == 0 || inputLocked || room) && !blocked) DisableDash();
}

void levelcatalog::ProvidePlayer() {
    ProvideClass("Player", [](const SpawnArgs& a) { return Player(a.x, a.y); });
}
