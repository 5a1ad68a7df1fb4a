#pragma once

#include "core/plainrand.h"
#include "game/bosses/boss.h"
#include "game/bosses/sheetanimation.h"
#include "graphics/sprite.h"

class Chakramwolf;
class Particle;

// The wolf of the cold levels. It hangs at its cell until the player comes near, pins
// the camera on its arena, drops, fills its bar and then fights between the point it
// landed on (A) and the point 96 to the right (B): hops with slashes, high arcing
// hops, a leap to the wall behind it for a thrown blade or a dive, and after three
// attacks (then every two) a combo attack of blade volleys from the top of an arc
// that ends in a rest open to the player's finisher. `facing` 0 looks right.
class Wolfang : public Boss {
public:
    // actionState
    static constexpr int kWaiting = -1;
    static constexpr int kDropping = 1;
    static constexpr int kFilling = 2;
    static constexpr int kFighting = 3;
    static constexpr int kFightingAfterCombo = 64;
    // attackState, the step of the fight: idle, then each attack's steps in turn.
    static constexpr int kIdle = 0;
    static constexpr int kSlashNext = 1, kSlashHop = 2, kSlashStrike = 3;
    static constexpr int kJumpPrepare = 4, kJumpWindup = 5, kJumpArc = 6, kJumpLanded = 7, kJumpFall = 8;
    static constexpr int kWallPrepare = 10, kWallWindup = 11, kWallRise = 12, kWallCling = 13;
    static constexpr int kThrowPrepare = 14, kThrowWait = 15, kThrow = 16, kWallDrop = 23;
    static constexpr int kDivePrepare = 17, kDiveWait = 18, kDive = 19, kDiveRecover = 20;
    static constexpr int kReturnJump = 21, kReturnFall = 22;
    static constexpr int kComboPrepare = 24, kComboWindup = 25, kComboLeap = 26, kComboVolley = 27, kComboRest = 28;

    // The dead pool prototype.
    Wolfang();
    // The boss of the map's boss cell at (x, y).
    Wolfang(float x, float y);

    void Update(float dt) override;
    void Render() override;
    void NotifyDamage(GameObject* source, int amount) override;
    // The fight goes on wherever the camera is.
    bool canForceUpdate() override { return true; }

    // The combo hold: false when the player's finisher took this frame.
    bool processCombo(float dt);
    // Ends an attack: idle for t, facing the other way.
    void Reset(float t);
    void WuffSlashCycle(float dt);
    void WuffJumpCycle(float dt);
    void WuffWallJumpCycle(float dt);
    void WuffCombo(float dt);

    int actionState = kWaiting;
    Particle* impactEffect = nullptr;
    GenericRect<float> cameraRect{0, 0, 0, 0};
    float velocityX = 0;
    float velocityY = 0;
    float fallSpeed = 0;
    float stepTimer = 0;
    float attackTimer = 0;
    // The current arc's horizontal speed; in the combo attack, the volleys so far.
    float arcSpeed = 0;
    PlainRand attackChooser{1};
    PlainRand wallChooser{1};
    bool invulnerable = false;
    Sprite slashSprite;
    // The blade's sheet, loaded once with the wolf and drawn by every blade it throws:
    // a throw then copies no sprite and its name, and allocates nothing.
    Sprite bladeSprite;
    SheetAnimation anim;
    int attackState = kIdle;
    int moveCount = 0;
    int attackCount = 0;
    int hopsDone = 0;
    GenericRect<float> hitBox{0, 0, 0, 0};
    GenericPoint<float> arcStart{0, 0};
    GenericPoint<float> arcTarget{0, 0};
    GenericPoint<float> arenaEnds[2];
    Chakramwolf* chakram = nullptr;
    float drawOffsetX = 0;
    float drawOffsetY = 0;

private:
    enum class Loop { Keep, Yes, No };
    // Sets the body's row and frame count (frame 0); a frame time >= 0 sets the time and
    // the clock; with restart the row starts over (ended, changed and loops cleared).
    void Animate(int row, int frames, float frameTime = -1, Loop loop = Loop::Keep, bool restart = false);

    void WaitForPlayer();
    void Drop(float dt);
    void FillHealthStep();
    void Fight(float dt);
    void DecideAttack();
    // Reset's settings with the facing kept.
    void EndAttack(float t);
    // The collision step against the level's solid blocks.
    void Collide(float dt);
    // Sets y on the arc of this height from arcStart to arcTarget.
    void Arc(float height);
    // The player is struck when its box meets hitBox.
    void Strike();
    void PlaySound(const char* file) { PlayVoice(file, Voice::Positional); }
    // The end behind the wolf and the one ahead of it.
    GenericPoint<float> EndBehind() const { return arenaEnds[facing != 0 ? 1 : 0]; }
    GenericPoint<float> EndAhead() const { return arenaEnds[facing != 0 ? 0 : 1]; }
    float Forward(float speed) const { return facing == 0 ? speed : -speed; }
    void SpawnRemains();

    void Throw();
    void DropFromWall(float dt);
    void Dive(float dt);
    void ReturnJump(float dt);
    void ComboVolley();
    void ComboRest();
};
