#pragma once

#include "input/ovinput.h"
#include "objects/gameobject.h"

// The combo finisher's record; monsters, bosses and the HUD follow it while it runs.
struct ComboStatus {
    int savedFacing = 0;
    int savedX = 0;
    bool hitPending = false;
    bool promptReady = true;
    float savedY = 0;
    int hits = 0;
    float targetY = 0;
    float carrySpeed = 0;
    float timer = 0;
    int arrow = 0;
    int timeouts = 0;
    GameObject* target = nullptr;
};

// The base of the bodies the player controls. It holds what bosses, event blocks and
// scripts set on the player without knowing which body it is, and the process-wide
// player statics: lives, the two storages shared with scripts and the combo state.
class GenericPlayer : public GameObject {
public:
    GenericPlayer() = default;

    void Kill() override { hp = 0; }
    bool Is(int type) override;
    virtual void Shutdown() {}
    virtual void FreezeePlayer() {}
    virtual void MakeJump(float) {}

    // Takes a fresh copy of the game's action bindings.
    void BindKeys();

    int facing = 0;
    bool inputLocked = false;
    bool dashing = false;
    bool noRender = false;
    bool cameraControl = false;
    float vy = 0;
    float invulnTimer = 0;
    float pushX = 0;
    int hp = 0;
    OVInput input;
    bool autoRun = false;
    bool hideBody = false;

    static int Lives;
    // The most lives a script or a heal gives: a save slot keeps 16 bits of them.
    static constexpr int kMostLives = 0xffff;
    // Kept in the save slot: [1] play time in milliseconds, [2] to [5] the floppies.
    static unsigned int SavedStorage[16];
    static float Storage[255];
    static int Combo;
    static ComboStatus CStatus;
};
