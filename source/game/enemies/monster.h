#pragma once

#include "graphics/sprite.h"
#include "objects/gameobject.h"

class PoolManager;

// An enemy's attack weight: a heavy one knocks the player back instead of hurting it.
enum MobType : int { Normal = 0, Heavy = 3 };

// The base of every ordinary enemy: the state all of them share and one per-frame loop
// (Update) into which each enemy class plugs its behaviour through the hooks below.
// Monsters are values: a pool slot takes a member-wise copy of a prototype, the sprites
// sharing their textures. Speeds are pixels per time unit, timers count time units.
class Monster : public GameObject {
public:
    // The AI states the base itself knows.
    static constexpr int StatePrepareAttack = 4;
    static constexpr int StateCarried = 100;
    // The rows the base itself shows.
    static constexpr int RowFalling = 4;
    static constexpr int RowCarried = 5;

    // The dead pool prototype.
    Monster();
    Monster(float x, float y, int mobId, MobType mobType);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return hp <= 0; }
    // Dead at once: no score, no OnDie.
    void Kill() override { hp = 0; }
    // Ended by the level rather than by the player: no score, but the class's own end
    // (OnEnded) runs, so that nothing it holds stays held.
    void EndByLevel();
    void NotifyCollision(GameObject* other) override;
    bool Is(int type) override;
    void NotifyDamage(GameObject* source, int amount) override;

    // The hooks, in the order of the base's table; the base versions do nothing.
    virtual void OnDie(GameObject*) {}
    // What the class does when the level ends it; its death by default.
    virtual void OnEnded() { OnDie(nullptr); }
    virtual void OnDamaged(GameObject*, int) {}
    virtual void Attack();
    virtual void OnMake() {}
    virtual void OnAnimationEnd() {}
    virtual void OnPrepareAttackIdle() {}
    virtual bool OnAttack() { return true; }
    virtual void OnChangeDir(GenericRect<float>) {}
    virtual void MyBehavior(float, float&, float&) {}
    virtual void OnAttacking(float) {}
    virtual bool OnRender() { return true; }

    // The enemy's own step-wise resolution against one group: shortens the two speeds
    // to the last free whole step and returns -1 (free), 0 down, 1 up, 2 right, 3 left.
    // Unlike Collision's it tells nobody and counts the player even when neither is solid.
    int ResolveSteps(float& vx, float& vy, float dt, int group);
    // Ground, or a blocked way, for the probes of the loop and of the enemy classes: a
    // live solid object, or any platform, overlapping the rectangle (touching counts).
    bool GroundAt(GenericRect<float> rect, PoolManager& pools, int group);

    MobType mobType = Normal;
    // A slash on it makes no sound.
    bool silentHit = false;
    int mobId = 0;
    bool hitFlash = true;
    float hitTimer = 0;
    float hitTime = 0.5f;
    bool ledgeCheck = true;
    float vy = 15;
    float jumpCooldown = 0;
    bool mirrorLeft = true;
    bool noClip = false;
    bool creatureCollision = true;
    bool collideAll = false;
    bool noFall = false;
    int drawOffsetY = 8;
    int drawOffsetX = 0;
    float behaviourTimer = 0;
    bool attacking = false;
    float attackCooldown = 10;
    bool attackDone = true;
    bool turnPending = false;
    int frame = 0;
    int row = 0;
    int frameCount = 0;
    float frameTimer = 1.0f;
    float frameTime = 1.0f;
    int attackRow = 3;
    bool hurtsOnContact = true;
    Sprite body;
    Sprite effect;
    Sprite warning;
    int hp = 0;
    bool showHitbox = false;
    unsigned char walkRow = 1;
    unsigned char idleRow = 0;
    int facing = 1;
    float turnTimer = 1.0f;
    bool walkAnim = false;
    bool jumping = false;
    bool onGround = true;
    float lastVx = 0;
    int shotCounter = 0;
    float knockback = 0;
    float gravity = 3.0f;
    float turnTime = 1.0f;
    bool comboable = false;
    bool effectOnAttack = false;
    bool animationPaused = false;
    int state = 0;
    int frameWidth = 16;
    int frameHeight = 32;
    int points = 10;
    int effectRow = 0;
    int effectFrameWidth = 32;
    int effectFrameHeight = 32;
    float effectOffsetY = 0;
    float effectOffsetX[2] = {0, 16};
    bool effectAlways = false;
    bool effectClip = true;

private:
    // The steps of Update; each returns false when the update ends there.
    bool ComboHold(float dt);
    void Countdowns(float dt, float& vx);
    void Animate();
    void AttackBranch(float dt, float vx, float stepVy, PoolManager* pools);
    void WalkBranch(float dt, float vx, float stepVy, PoolManager* pools);
    bool LedgeProbes(PoolManager& pools);
    // Both groups, both resolutions; the code of the block group's own resolution.
    int Resolve(float& vx, float& stepVy, float dt, PoolManager& pools);
    void RideBlockUnderFeet(float dt, PoolManager& pools);
    void LandAndWalkPose(int code, float vx);
    void PlatformSnap(PoolManager& pools);
};
