#pragma once

#include "core/plainrand.h"
#include "game/bosses/boss.h"
#include "game/bosses/sheetanimation.h"

// The fire flamingo at the end of the fire level. It waits at its cell until the player
// walks up from the left, rises 36 and fills its bar, then roams between the arena's walls
// and attacks: a fan of five fireballs, a dash that leaves fireballs to drop, or a column
// of five whirlwinds that shields it until the middle one dies. Every third attack is the
// ring: six fireballs circle it through a run and two leaps until they fly off, and it
// lands dazed, open to the finisher.
class FlamingFlamingo : public Boss {
public:
    // actionState
    static constexpr int Waiting = -1, Rising = 1, FillingHealth = 2, Idle = 3, Roaming = 63, Attacking = 64;
    // attackKind
    static constexpr int Fan = 1, Dash = 2, Whirlwinds = 3, Ring = 4, WallRun = 5, Leap = 6, ClimbBack = 7;
    static constexpr float kRise = 36;

    // The dead pool prototype.
    FlamingFlamingo();
    // The boss of the map's boss cell at (x, y).
    FlamingFlamingo(float x, float y);

    void Update(float dt) override;
    void Render() override;
    void NotifyDamage(GameObject* source, int amount) override;
    bool canForceUpdate() override { return true; }

    void MoveAround(float& vx, float& vy, float dt);
    void MoveAttack(float& vx, float& vy, float dt);
    void SetReady(float delay);

    // Immune while it holds amid its whirlwinds.
    bool Shielded() const { return attackKind == Whirlwinds && anim.row == 10; }

    int actionState = Waiting;
    bool releaseRing = false;
    float hitTimer = 0;
    int attackCount = 0;
    int attackKind = 0;
    float stepTimer = 0;
    float idleDelay = 0;
    bool directionFlag = true;
    PlainRand attackChooser{1};
    SheetAnimation anim;
    float velocityX = 0;
    float velocityY = 0;
    float refillTimer = 0;
    GenericPoint<float> homePoint{0, 0};
    GenericPoint<float> jumpStart{0, 0};
    GameObject* lastWhirlwind = nullptr;

private:
    enum class Loop { No, Yes };
    // Sets the row and frame count and starts the row over; the frame time stays unless given.
    void SetRow(int row, int frames, Loop loop, float frameTime = 0);
    bool ComboHold(float dt);
    void Wait();
    void Rise(float dt);
    void Fill();
    void IdleStep();
    bool HitsWall(float vx, float dt);
    void Ball(float x, float y, int n, bool aimed);
    void FanStep();
    void DashStep(float& vx, float dt);
    void WhirlwindStep(float& vx, float dt);
    void RingStep(float& vx, float& vy, float dt);
    void WallRunStep(float& vx, float dt);
    void LeapStep(float& vx, float& vy, float dt);
    // The arc back to the middle; true once there. A leap keeps the top height.
    bool Arc(float& vx, float dt, bool keepTop);
    void SpawnRemains();
};
