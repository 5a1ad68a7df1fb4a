#pragma once

#include <vector>

#include "core/geometry.h"
#include "core/plainrand.h"
#include "game/player/genericplayer.h"
#include "graphics/sprite.h"

class MovingBlock;
class PoolManager;

// The dog on foot: walks, jumps with one jump in the air, dashes low under obstacles,
// slashes in a chain of three on the ground or once in the air, and takes damage, heals,
// freezes in ice and poses when the level is won. Speeds are pixels per time unit, timers
// count time units (1.0 = 100 ms).
class Player : public GenericPlayer {
public:
    static constexpr int kContacts = 8;

    // The dead pool prototype.
    Player();
    Player(float x, float y);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return hp <= 0; }
    void Kill() override { hp = 0; }
    void NotifyCollision(GameObject* other) override;
    void NotifyDamage(GameObject* source, int amount) override;
    void NotifyInPool(void* pool) override;
    void Shutdown() override { hp = 0; }
    void FreezeePlayer() override;
    void MakeJump(float speed) override;

    void ProcessAnimation(float dt);
    // False while the finisher owns the body (any Combo but 0).
    bool ProcessCombo(float dt);
    // False when the body was crushed; the frame then ends.
    bool ProcessCrushing();
    void ComboStart(GameObject* target);
    void EnableDash();
    void DisableDash();
    void HealthLoop(float dt);

    int iceFrames = 0;
    float iceSpeed = 4.0f;
    bool onIce = false;
    int wantFacing = 0;
    GenericPoint<float> walkBoost{0, 0};
    PlainRand arrowRand{4};
    int contactCount = 0;
    GameObject* contacts[kContacts] = {};
    float arrowCooldown = 0;
    float victoryTimer = 15.0f;
    float lastDx = 0;
    int row = 0;
    int column = 0;
    float frameDuration = 1.3f;
    float frameTimer = 1.3f;
    int frameCount = 2;
    float hurtSoundCooldown = 0;
    Sprite body;
    Sprite effects;
    float freezeTimer = 0;
    float freezeShake = 0;
    int freezePresses = 0;
    bool onGround = false;
    bool landed = false;
    bool slashing = false;
    int slashQueue = 0;
    float attackCooldown = 0;
    int jumpCount = 1;
    bool bounced = false;
    float dashTimer = 0;
    float blinkTimer = 0;
    bool visible = true;
    float knockback = 0;
    bool slashHitDone = true;
    GenericRect<float> slashBox{0, 0, 0, 0};
    bool jumpBoost = false;
    int healCount = 0;
    float healTimer = 1.0f;
    // A crush already logged; cleared by the first test that finds none, so that a body
    // held in a refused crush writes one line, not one a frame.
    bool crushReported = false;

private:
    // One press of the many it takes to break out of the ice.
    void FreezePress();
    void Walk(float& dx, float& dy, float dt, PoolManager& pools);
    void Jump(PoolManager& pools);
    void AttackPress();
    void PoseFromMotion(float& dx, float dy);
    // Block and creature collision, landing, bounce-back and walking off; false when the
    // landing ends the frame.
    bool Collide(float& dx, float& dy, float dt, PoolManager& pools);
    void DashEndTest(float dx, float dy, float dt, PoolManager& pools);
    void FreezeStep(float dt);
    void VictoryStep(float dt, PoolManager& pools);
    // The slash's hit box and the pass over the creatures; false when a finisher began.
    bool CreaturePass(PoolManager& pools);
    void Blink(float dt);
    // The finisher's steps (playercombo.cpp).
    void ComboAbandon();
    void ComboColumnStep();
    void ComboRowEnd();
    void ComboStrike(GameObject& target);
    void ComboPrompt(float dt);
    // The arrow pressed this frame, down first, then right, up and left; -1 for none.
    int PressedArrow();
    void AddContact(GameObject* block);
    // Sliding on ice and drifting off it, on this frame's horizontal speed.
    void IceStep(float& dx, float dt);
    // A belt or moving block carries the body unless its moved box is blocked.
    void RideBelt(GameObject* belt, GenericPoint<float> displacement);
    void RidePlatform(MovingBlock* platform);
    void EndSlashRow();
    bool FloorWithin(float depth, PoolManager& pools);
    void HurtSound();

    // The creature pass's copy of its group, kept for the next frame's pass.
    std::vector<GameObject*> scanBuffer;
};

// The sounds the dog plays, as plain effects at full volume.
void PlayPlayerSound(const char* name);
