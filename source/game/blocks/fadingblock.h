#pragma once

#include <vector>

#include "graphics/sprite.h"
#include "objects/gameobject.h"

// A switch block (cell text "fading"): solid, it warns, crumbles, stays away and comes
// back, and while solid it shoves every creature out of its box. Its sprite is its clock.
class FadingBlock : public GameObject {
public:
    static constexpr int PhaseIdle = 0;
    static constexpr int PhaseWarning = 1;
    static constexpr int PhaseVanishing = 2;
    static constexpr int PhaseAbsent = 4;
    // The absence, and every warning after the first.
    static constexpr float kPhaseTime = 10.0f;

    FadingBlock() { OBJ_REGISTER(FadingBlock); }
    // t is the length of the first warning only.
    FadingBlock(int x, int y, float t);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject*) override {}
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}

    bool dead = true;
    float timer = 0;
    int phase = PhaseIdle;
    Sprite sprite;

private:
    void PushCreaturesOut();
};
