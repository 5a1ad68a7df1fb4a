#pragma once

#include "core/geometry.h"
#include "core/plainrand.h"
#include "game/bosses/boss.h"
#include "graphics/sprite.h"

// The jet-pack rara of the set-piece level. It waits drawn high above its cell until the
// player walks up, walls the arena off behind the player, glides down, fills its bar and
// fights between two stations on the floor: its spawn point (`home`) and the point 176
// to the left. On the floor it fires homing missiles, shuriken volleys or its laser; in
// the air it flies across dropping bombs, dashing or firing missiles; every fifth attack
// is a forced sequence of two passes and a rush that ends in a crash open to the
// player's finisher. `facing` 1 looks left, the sheets mirrored. Times are in frame-time
// units; (x, y) is the top-left corner of the box.
class BlastRara : public Boss {
public:
    // actionState
    static constexpr int Waiting = 0, Descending = 1, FillingHealth = 2, Idle = 3;
    static constexpr int MissileWindUp = 23, MissileReady = 24, MissileLaunch = 25;
    static constexpr int ShurikenWindUp = 29, ShurikenAim = 30, ShurikenVolleys = 31;
    static constexpr int LaserWindUp = 34, LaserAim = 35, LaserCharge = 37;
    static constexpr int TakeoffStart = 39, WarmUpStart = 40, WarmUp = 41, TakeOff = 42, Hover = 43;
    static constexpr int Landing = 44, BombingRunStart = 45, BombingRun = 46, FlyDashStart = 47, FlyDash = 48;
    static constexpr int MissileRunStart = 49, MissileRun = 50;
    static constexpr int ForcedDashStart = 51, ForcedBombPass = 52, ForcedMissilePass = 53, ForcedLanding = 54;
    static constexpr int RushStart = 55, RushWindUp = 56, RushBack = 57, RushOut = 58;
    static constexpr int Crashed = 60, Recovering = 61, ReturnHome = 62;

    // The two stations are this far apart; the forced rush runs out this far.
    static constexpr float kStationGap = 176;
    static constexpr float kRushLength = 400;

    // The dead pool prototype.
    BlastRara();
    // The boss of the map's boss cell at (x, y).
    BlastRara(float x, float y);

    void Update(float dt) override;
    void Render() override;
    void NotifyDamage(GameObject* source, int amount) override;
    // The fight goes on wherever the camera is.
    bool canForceUpdate() override { return true; }

    void BossIntro(float dt);
    void BossMissile(float dt);
    void BossGroundShoot(float dt);
    void BossGroundDash(float dt);
    void BossFlyStarter(float dt);
    void BossFlyShoot(float dt);
    void BossFlyDash(float dt);
    void BossFlyMissile(float dt);
    // Ends a flight: to the landing, or from the forced sequence's second pass to its drop.
    void TerminateFly();
    // Back to idle for one unit; a trace record.
    void Reset();

    int actionState = Waiting;
    int plannedAttack = -1;
    PlainRand groundChooser{1};
    PlainRand airChooser{1};
    // 1-based by effectSprite and smokeSprite: 3 the smoke, 4 the jet flame.
    Sprite effectSprites[4];
    // The bombs' sheets, loaded once with the boss and drawn by every bomb it drops.
    Sprite bombSheet;
    Sprite columnSheet;
    int animColumn = 0;
    int animRow = 9;
    int frameCount = 2;
    float frameClock = 0.9f;
    float frameTime = 0.9f;
    // The entrance: the body is drawn at x - descentOffset / 2 and y + descentOffset.
    float descentOffset = -128;
    float drawOffsetX = 0;
    int animLoops = 0;
    bool animLoop = true;
    int effectColumn = 0;
    int effectRow = 0;
    int effectFrames = 4;
    int effectSprite = 4;
    int smokeSprite = 0;
    int attackCount = 0;
    GenericPoint<float> home{0, 0};
    bool shotFired = false;
    float stateTimer = 0;
    // Where the current flight or run began; the ground attacks' counter or latch, the
    // return home's started flag.
    int startX = 0;
    int startY = 0;
    int targetX = 0;
    int targetY = 0;
    int takeoffX = 0;
    int takeoffY = 0;
    int shotCounter = 0;
    float vx = 0;
    float vy = 0;

private:
    enum class Loop { Keep, Yes, No };
    // Shows the row from its first column.
    void SetRow(int row, int frames, float time, Loop loop = Loop::Keep);
    void StepAnimation(float dt);
    // The combo hold: true while the player's finisher or refill holds the boss.
    bool HoldForCombo(float dt);
    void RunState(float dt);
    void Engage(float b);
    void Decide(float dt);
    void Hovering(float dt);
    void Land(float dt);
    void Crash(float dt);
    void Recover();
    void RunHome(float dt);
    void Trace();
    void Play(const char* file) { PlayVoice(file, Voice::Positional); }
    float Forward(float speed) const { return facing == 1 ? -speed : speed; }
    void Turn() { facing = facing == 1 ? 0 : 1; }
    void UndoCrashShape();
    // The jet flame in front, from its first column.
    void LightJet();
    // The level flight of every pass; true in the frame it ends, the boss turned.
    bool FlyAcross();
    void DropBomb();
    void FireMissile(float x, float y, float heading, float straightTime, float homingTime);
    void SpawnRemains();
};
