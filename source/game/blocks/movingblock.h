#pragma once

#include <string>

#include "graphics/sprite.h"
#include "objects/gameobject.h"
#include "script/luacell.h"

// A thin platform travelling at a constant velocity that turns back at other blocks, and
// publishes each update how far it moved for its riders, who move themselves. The
// "floater" is a lava platform: it rises (hurting a player caught inside), floats, and
// vanishes at the first block it meets. Any platform may be given a lifetime.
class MovingBlock : public GameObject {
public:
    static constexpr int StateMoving = 0;
    // Rising, then floating.
    static constexpr int StateFloating = 1;
    static constexpr int StateVanishing = 2;

    // Dead: the pools' free slot.
    MovingBlock() { OBJ_REGISTER(MovingBlock); }
    // "small" is 16 wide, anything else 32; "floater" starts rising and not solid.
    MovingBlock(int x, int y, GenericPoint<float> velocity, std::string kind);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject*) override {}
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}
    // It keeps moving wherever it is in the level.
    bool canForceUpdate() override { return true; }

    // The remaining lifetime in frame-time units, counted from the next update; -1 is none.
    void SetDuration(float d) { duration = d; }

    GenericPoint<float> displacement{0, 0};
    // The fractional part of a rider's x, taken off the drawing x once so both move alike.
    float riderFraction = 0;
    GenericPoint<float> velocity{0, 0};
    GenericPoint<float> startVelocity{0, 0};
    float duration = -1;
    int drawLift = 0;
    int startWait = 0;
    float reverseCooldown = 0;
    bool dead = true;
    int state = StateMoving;
    Sprite sprite;

private:
    void StartVanishing();
    void FloatStep(float dt);
    void PushPlayerOut(GenericPoint<float> v);
    void TurnAtBlocks(GenericPoint<float> v, float dt);
};

// Platform handles also pass where scripts hand over a GameObject.
template <>
struct ScriptBase<MovingBlock> {
    using type = GameObject;
};
