#pragma once

#include "graphics/sprite.h"
#include "objects/gameobject.h"

// A crumbling block (cell text "brittle"): a contact from above arms it; it cracks a stage
// every time unit, is no longer solid at stage 4 and gone after stage 8.
class BrittleBlock : public GameObject {
public:
    static constexpr int StageIntact = 0;
    static constexpr int StageOpen = 4;
    static constexpr int StageLast = 8;

    BrittleBlock() { OBJ_REGISTER(BrittleBlock); }
    BrittleBlock(int x, int y);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject* other) override;
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}
    // Once armed it crumbles wherever it is.
    bool canForceUpdate() override { return true; }

    bool dead = true;
    float stageTimer = 0;
    int stage = StageIntact;
    Sprite sprite;
};
