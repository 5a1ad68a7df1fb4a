#pragma once

#include <string>

#include "graphics/sprite.h"
#include "objects/gameobject.h"

// A crushing piston (cell text "piston"): its top stays put while its lower end extends
// at 10 pixels a time unit until it meets another block, pauses, retracts at 6 to its
// 16-pixel stub, pauses and starts again. On screen it shoves the player down out of its
// box and reports the contact, which the player keeps for its crush test.
class PistonBlock : public GameObject {
public:
    static constexpr int PhaseExtending = 0;
    static constexpr int PhasePausedOut = 1;
    static constexpr int PhaseRetracting = 2;
    static constexpr int PhasePausedIn = 3;
    static constexpr int kIgnoredRoom = 64;

    PistonBlock() { OBJ_REGISTER(PistonBlock); }
    // a / 100 is the start delay, b / 100 both pauses; kind "big" is 32 wide, the empty
    // kind 16 wide, any other kind 16 wide and unseen.
    PistonBlock(int x, int y, int a, int b, const std::string& kind);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject*) override {}
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}
    bool canForceUpdate() override { return true; }

    // Never a blocker: another piston, or what it overlapped at its first update.
    bool IsIgnored(GameObject* object);

    GameObject* ignored[kIgnoredRoom] = {};
    int ignoredCount = 0;
    float endPause = 0;
    bool dead = true;
    float pauseTimer = 0;
    float startDelay = 0;
    int phase = PhaseExtending;
    Sprite sprite;
    bool firstUpdatePending = false;

private:
    void RecordIgnored();
    void Extend(float dt);
    void PushPlayerOut();
};
