#pragma once

#include <string>

#include "objects/gameobject.h"
#include "script/luacell.h"

// A thin platform travelling at a constant velocity, publishing each update how far it
// moved for its riders. Until the rest of the blocks come: no turning, no sprite, no
// rising floater; a lifetime given by SetDuration ends it when it runs out.
class MovingBlock : public GameObject {
public:
    // Dead: the pools' free slot.
    MovingBlock();
    // "small" is 16 wide, anything else 32; "floater" starts still and not solid.
    MovingBlock(int x, int y, GenericPoint<float> velocity, std::string kind);

    void Update(float dt) override;
    void Render() override {}
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject*) override {}
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject*, int) override {}
    // It keeps moving wherever it is in the level.
    bool canForceUpdate() override { return true; }

    // The remaining lifetime in frame-time units; -1 is none.
    void SetDuration(float d) { duration = d; }

    GenericPoint<float> displacement{0, 0};
    GenericPoint<float> velocity{0, 0};
    float duration = -1;
    int startWait = 10;
    bool dead = false;
    static constexpr int StateMoving = 0;
    // Floating: still, for now.
    static constexpr int StateFloating = 1;
    int state = StateMoving;
};

// Platform handles also pass where scripts hand over a GameObject.
template <>
struct ScriptBase<MovingBlock> {
    using type = GameObject;
};
