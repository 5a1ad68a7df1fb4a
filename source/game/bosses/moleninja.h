#pragma once

#include "core/plainrand.h"
#include "game/bosses/boss.h"
#include "graphics/sprite.h"

// The ninja mole. It waits drawn 128 above its cell until the player comes within 100,
// drops, pins the camera on its arena (128 wide, ending at the cell) and fills its bar;
// then it spins and dashes, dives at the player and taunts, leaps to throw a blade,
// throws a boomerang and waits for it, or hops to the far end. `heading` 1 looks left.
class MoleNinja : public Boss {
public:
    // actionState
    static constexpr int MoleWaiting = 0, MoleDropping = 1, MoleFillingHealth = 2, MoleIdle = 3;
    static constexpr int HopWindUp = 4, HopArc = 5, MoleLanding = 6;
    static constexpr int BoomerangWindUp = 7, BoomerangThrow = 8;
    static constexpr int SpinWindUp = 10, SpinDash = 11;
    static constexpr int LeapWindUp = 12, LeapRise = 13, LeapAim = 14, LeapFall = 15;
    static constexpr int DiveWindUp = 17, DiveLeap = 18, DiveHover = 19, DiveImpact = 20, TauntSlash = 21;
    static constexpr int ComboRecovery = 22;
    // The prototype's state, which no step handles.
    static constexpr int Unused = 123;
    static constexpr float kArenaWidth = 128;

    // The dead pool prototype.
    MoleNinja();
    // The boss of the map's boss cell at (x, y).
    MoleNinja(float x, float y);

    void Update(float dt) override;
    void Render() override;
    // Catches the returning boomerang.
    void NotifyCollision(GameObject* other) override;
    void NotifyCollision(GameObject*, int) override {}
    void NotifyDamage(GameObject* source, int amount) override;

    int actionState = MoleWaiting;
    bool stepLatch = false;
    float dropSpeed = 1.0f;
    bool strikeDone = false;
    float arcBaseY = 0;
    float dropOffset = -128;
    float fallSpeed = 10.0f;
    int heading = 1;
    GenericPoint<float> arcStart{0, 0};
    GenericPoint<float> arcTarget{0, 0};
    GenericPoint<float> home{0, 0};
    Sprite fxSprite;
    PlainRand attackChooser{1};
    int animColumn = 0;
    int animRow = 0;
    int frameCount = 0;
    float frameClock = 0;
    float frameTime = 0;
    float stateTimer = 0;
    GenericRect<float> cameraRect{0, 0, 0, 0};
    bool fxVisible = false;
    int fxOffsetX = 0;
    int fxRow = 0;
    int fxColumn = 0;
    int fxFrames = 0;
    float fxClock = 0;

private:
    // This frame's motion, which the movement step applies.
    struct Motion {
        float vx = 0;
        float vy = 0;
    };

    // Sets the body's row, column and column count, with the time per column and its clock.
    void Pose(int row, int frames, float time);
    // False when the step ended the update without the movement step.
    bool Step(float dt, Motion& motion);
    void ComboHold(float dt);
    void Wait();
    void Drop(float dt);
    void DecideAttack();
    // The arc towards the arena end on the heading side, from the wind-up's timer.
    void StartArc(int arcState);
    // Flies the arc unless `arrived` says this frame ends it; the remaining distance r and
    // the half width h are handed to the test.
    template <class Arrived>
    bool FlyArc(float dt, Arrived arrived);
    void LandFromArc(float timer);
    void StartSpin();
    void Dash(float dt, Motion& motion);
    void ThrowBoomerang();
    void ThrowAimed();
    void DiveFall(float dt, Motion& motion);
    void Taunt(float dt);
    void Slash();
    void Recover(float dt);
    void Collide(float dt, Motion& motion);
    void Turn() { heading = heading == 1 ? 0 : 1; }
    // The arena end the heading looks at.
    float EndAhead() const { return heading == 1 ? home.x - kArenaWidth : home.x; }
    // The player body's box meets the strike's rectangle: it takes 5.
    void StrikePlayer(GenericRect<float> reach);
    void PlaySound(const char* file) { PlayVoice(file, Voice::Plain); }
    void SpawnRemains();
};
