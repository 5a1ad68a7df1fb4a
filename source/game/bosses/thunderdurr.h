#pragma once

#include "core/plainrand.h"
#include "game/bosses/boss.h"
#include "game/bosses/sheetanimation.h"
#include "graphics/sprite.h"

// The thunder deer of the water level. It waits 48 below its cell until the player comes
// near from above, rises 32 and fills its bar, then teleports about a fixed arena
// (homePoint x - 128 to x): a fan of five bolts from the far side, a slam in the middle
// that sends two waves along the floor, or three figures at three anchors of which only
// one is the deer. Hitting the deer there stuns it, open to the finisher; a decoy's end
// or a long wait brings a ring of sixteen bolts. It does not hold the camera.
class ThunderDurr : public Boss {
public:
    // actionState
    static constexpr int Waiting = -1, Rising = 1, FillingHealth = 2, Attacking = 64, TeleportingOut = 65;
    // attackKind
    static constexpr int Sweep = 1, Slam = 2, Decoys = 3, Stunned = 4, AfterCombo = 5;
    static constexpr float kArenaWidth = 128;
    // The furthest the stun pushes the deer out of a block, either way.
    static constexpr int kMostPush = 48;

    // The dead pool prototype.
    ThunderDurr();
    // The boss of the map's boss cell at (x, y).
    ThunderDurr(float x, float y);

    void Update(float dt) override;
    void Render() override;
    void NotifyDamage(GameObject* source, int amount) override;
    bool canForceUpdate() override { return true; }

    // Ends an attack: the teleport-out, then a new attack.
    void ReadySet();

    // The shots' and decoys' sheets, loaded once with the deer and drawn by everything it
    // fires: a spawn then copies no sprite and allocates nothing.
    Sprite* BulletSheet() { return &bulletSheet; }
    Sprite* WaveSheet() { return &waveSheet; }
    Sprite* DummySheet() { return &dummySheet; }
    // The deer's sheet of that kind (loaded or not) when the owner is a deer, else null.
    static Sprite* SheetOf(GameObject* owner, Sprite* (ThunderDurr::*kind)());

    int actionState = Waiting;
    bool invulnerable = false;
    GenericPoint<float> homePoint{0, 0};
    float hitTimer = 0;
    int sweepAngle = 0;
    bool sweepUp = false;
    int attackKind = 0;
    PlainRand attackChooser{1};
    PlainRand anchorChooser{1};
    SheetAnimation anim;
    float velocityX = 0;
    float velocityY = 0;
    int anchorIndex = 0;
    GenericRect<float> anchors[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    GameObject* figures[3] = {nullptr, nullptr, nullptr};
    bool returnHome = false;
    float stateTimer = 0;
    float teleportDelay = 0;

private:
    // Sets the row and frame count and starts the row over; the frame time and looping stay.
    void Restart(int row, int frames);
    bool ComboHold(float dt);
    void Wait();
    void Rise(float dt);
    void Fill();
    void ChooseAttack();
    void SetUpDecoys();
    void SweepStep();
    void SlamStep();
    void DecoysStep();
    void StunStep(float dt);
    void Stun();
    void KillDecoys();
    // Moves the deer down out of a block it stands in, within kMostPush; else up, else not at all.
    void PushOutOfBlocks();
    void Fire(float angle);
    void SpawnRemains();

    Sprite bulletSheet;
    Sprite waveSheet;
    Sprite dummySheet;
};
