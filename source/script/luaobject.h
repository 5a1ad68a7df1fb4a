#pragma once

#include "objects/gameobject.h"
#include "objects/passstep.h"
#include "objects/slotmemory.h"
#include "script/luacell.h"
#include "script/walkscope.h"

// A game object whose behaviour is script code: every virtual the pools, the
// collision scans and the damage code call is answered by the object's script
// instance in the current state. The engine's own `alive` flag overrides the
// script: a killed object is dead whatever its script says.
class LuaObject : public GameObject {
public:
    // Dead: the pools' free slot.
    LuaObject();
    // Alive at (x, y), 1 x 1.
    LuaObject(int x, int y);
    ~LuaObject() override = default;

    void Update(float dt) override;
    void Render() override;
    bool IsDead() override;
    // Tells the pool, which then looks at the slot again at its next spawn.
    void Kill() override;
    void NotifyCollision(GameObject* other) override;
    bool Is(int type) override;
    // The amount stays with the engine: scripts only learn who hit them.
    void NotifyDamage(GameObject* other, int damage) override;
    // The update pass's step: "IsDead", then "Update" where the pass wants it, as
    // the two events one after the other; one walk to the instance serves both.
    bool UpdateIfLive(float dt, const GenericRect<int>& area);
    bool canForceUpdate() override { return forceUpdate; }
    int hasPerspective() override { return perspective; }
    bool canForceRender() override { return forceRender; }

    // For scripts (GetX, SetBox and the rest come from GameObject).
    void Destroy() { Kill(); }
    int GetPoolIndex() const { return poolIndex; }
    GameObject* GetMyObj() { return this; }

    // The script constructor's body: a live object at (x, y) copied into the
    // current state's second pool manager, which owns it. Null, with a log line,
    // when there is no current state or it keeps no such pools; null when the
    // pool is full (the pool logs that).
    static LuaObject* Spawn(int x, int y);

    // Script properties "perspective", "forceUpdate" and "forceRender".
    int perspective = 0;
    bool alive = false;
    bool forceUpdate = false;
    bool forceRender = false;
};

// A LuaObject handle also passes where scripts hand over a GameObject. Every file
// that makes or reads LuaObject handles includes this header, so all of them see it.
template <>
struct ScriptBase<LuaObject> {
    using type = GameObject;
};

// The engine's kills go through Kill, which tells the pool; its pools remember
// the slots that answered live.
template <>
struct TellsItsDeath<LuaObject> : std::true_type {};

template <>
struct StepsInOneCall<LuaObject> : std::true_type {};

// Every step of a pass walks to an instance from the same kept names.
template <>
struct PassScope<LuaObject> {
    using type = WalkScope;
};
