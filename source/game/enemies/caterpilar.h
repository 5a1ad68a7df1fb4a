#pragma once

#include "game/enemies/monster.h"

// The tracked launcher: it crawls, and with the player within 68 it aims and fires one
// homing missile, pauses and turns. Brought down to exactly 1 hit point, the launcher
// breaks off: it crawls twice as fast, hurts on contact and answers with bursts of three
// shots from between 36 and 68. The next hit destroys it.
class Caterpilar : public Monster {
public:
    static constexpr int StateAim = 6;
    static constexpr int StateCrawl = 7;
    static constexpr int StateFire = 8;
    static constexpr int StatePause = 10;
    static constexpr int StateBurst = 101;

    // The dead pool prototype.
    Caterpilar();
    Caterpilar(float x, float y, int mobId);

    void OnDie(GameObject* killer) override;
    void OnDamaged(GameObject* source, int amount) override;
    void Attack() override {}
    void OnMake() override;
    void OnAnimationEnd() override;
    void OnPrepareAttackIdle() override {}
    bool OnAttack() override;
    void OnChangeDir(GenericRect<float> ahead) override;
    void MyBehavior(float dt, float& vx, float& vy) override;

    bool hasLauncher = false;

private:
    void Crawl(float& vx);
    void BeginAim(float frameTime);
    void BreakLauncher();
    void FireShot();
};
