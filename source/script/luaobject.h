#pragma once

#include "objects/gameobject.h"
#include "objects/passstep.h"
#include "objects/slotmemory.h"
#include "script/luacell.h"
#include "script/luakeys.h"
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
    // Asked again while its script answers (a handle wrapped anew as a GameObject
    // asks the engine, which asks the script), it answers false.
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

    // The "__newindex" of the LuaObject class table: stores the field as a plain
    // assignment would and tells the object when one of its every-frame events
    // becomes an own field of the instance its events are resolved for.
    static int StoreField(lua_State* L);

    // Script properties "perspective", "forceUpdate" and "forceRender".
    int perspective = 0;
    bool alive = false;
    bool forceUpdate = false;
    bool forceRender = false;

    // The instance table whose own fields were read at first sight, and which of
    // "IsDead", "Update" and "Render" it may hold since (a bit each): an event
    // neither it nor its class defines is passed by without a look-up.
    const void* eventsOf = nullptr;
    unsigned ownEvents = 0;
    // The pass in which the object was last drawn: drawn twice in one means a new frame.
    unsigned drawnIn = 0;
    // The pass in which its instance was last found as `eventsOf`, under the
    // pass's class table.
    unsigned seenIn = 0;
    // Whether its last "IsDead" was answered without a script, none defining one.
    bool deathIsTheEngines = false;

    // Whether, having just answered live, it stays so until the engine kills it:
    // no script "IsDead" of its instance or class can say otherwise.
    bool LiveUntilKilled() const;
    // Whether no class-wide means (the class's own "IsDead", a script's own
    // CallFromField) lets a script decide the objects' liveness now.
    static bool NoScriptDecidesLiveness();

private:
    struct Reach;
    // Finds the instance the raw way and leaves it on the stack for `reach`.
    void Find(Reach& reach);
    // Raises the event on the instance found: false when the raw reads cannot
    // vouch (the caller then takes the ordinary way); else `answer` holds the
    // event's truth. A call runs script code: the reach is spent after it.
    bool RaiseOn(Reach& reach, LuaKeys::Key event, int nargs, float dt, bool& answer);
    // As both, for one event.
    bool RaiseResolved(LuaKeys::Key event, int nargs, float dt, bool& answer);
    // True when neither the instance seen last pass nor its class has an
    // "IsDead", read without a look-up of the instance.
    bool KnownNotToAskIsDead();
};

// Each pass over script objects resolves their class's events afresh, so that a
// field replaced on the class is the one called from the next pass on.
class ObjectEventPass {
public:
    ObjectEventPass();
    // Forgets what was resolved: the next event resolves again.
    static void Renew();
    // The current pass's number.
    static unsigned Current();

private:
    WalkScope scope;
};

// A LuaObject handle also passes where scripts hand over a GameObject. Every file
// that makes or reads LuaObject handles includes this header, so all of them see it.
template <>
struct ScriptBase<LuaObject> {
    using type = GameObject;
};

// The engine's kills go through Kill, which tells the pool; its pools remember the
// slots whose objects no script "IsDead" answers for, and an instance that gets
// one of its own tells the pool too.
template <>
struct TellsItsDeath<LuaObject> : std::true_type {};

template <>
struct LiveUntilKilled<LuaObject> {
    static bool Object(const LuaObject& object) { return object.LiveUntilKilled(); }
    static bool Still() { return LuaObject::NoScriptDecidesLiveness(); }
};

template <>
struct StepsInOneCall<LuaObject> : std::true_type {};

// Every step of a pass walks to an instance from the same kept names.
template <>
struct PassScope<LuaObject> {
    using type = ObjectEventPass;
};
