#pragma once

#include <string>

#include "core/timer.h"
#include "graphics/sprite.h"
#include "objects/gameobject.h"
#include "script/luacell.h"

// The level's named event block: an invisible (or sprite-dressed) box whose name picks
// what it does. "lua" hands every event to its script instance's "call" (dt, event);
// "save" takes the checkpoint at its own corner when the body touches it, then dies.
// The other scenes and handlers come with the rest of the blocks.
class QuickTimeEventBlock : public GameObject {
public:
    // The events a handler receives; scripts get their numbers.
    enum Event { Register = 0, PlayerOverlap = 1, UpdateEvent = 2, RenderEvent = 3, Collision = 4, Damage = 5 };

    // Dead: the pools' free slot.
    QuickTimeEventBlock();
    QuickTimeEventBlock(int x, int y, std::string name);

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override { return dead; }
    void Kill() override { dead = true; }
    void NotifyCollision(GameObject* other) override;
    bool Is(int type) override { return type == typeId; }
    void NotifyDamage(GameObject* source, int amount) override;
    bool canForceUpdate() override { return forceUpdate; }
    int hasPerspective() override { return perspective; }
    bool canForceRender() override { return forceRender; }
    // In its final slot: the handler is bound to this address only now.
    void NotifyInPool(void*) override;

    // The script's "Register": the registration event again, with 1.0.
    void RegisterMethod();
    void SetSprite(Sprite newSprite) { sprite = newSprite; }

    static std::string g_event;

    float startDelay = 0;
    int perspective = 999;
    std::string name;
    bool dead = false;
    int stateId = 0;
    bool forceUpdate = false;
    bool showCb = false;
    bool forceRender = false;
    int storeInt = 0;
    int ExtraX = 0;
    int ExtraY = 0;
    Timer timer;
    Sprite sprite;

private:
    // The handler of the block's name; false when the name has none.
    bool HasHandler() const { return hasHandler; }
    void Handle(float value, Event event);
    // The "lua" handler: the script's "call" (dt, event).
    void Lua(float value, Event event);
    void RunScene();
    bool TouchesBody() const;

    bool hasHandler = false;
    bool renderEnabled = false;
};

// Event block handles also pass where scripts hand over a GameObject.
template <>
struct ScriptBase<QuickTimeEventBlock> {
    using type = GameObject;
};
