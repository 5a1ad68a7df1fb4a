#pragma once

#include "objects/gameobject.h"
#include "objects/passstep.h"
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
    // Nothing once the engine killed it, also when that came after the draw collection.
    void Render() override;
    bool IsDead() override;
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

    // Script properties "perspective", "forceUpdate" and "forceRender".
    int perspective = 0;
    bool alive = false;
    bool forceUpdate = false;
    bool forceRender = false;

    // The liveness asks of a scan that asks nothing else (see LivenessScan). The
    // first ask walks to the state's table of instances as Find does; until an ask
    // has to run a script or to take the ordinary way, the next asks start from that
    // table and from the classes an earlier ask found without "IsDead". Every
    // instance and its own fields are read at each ask.
    class Search {
    public:
        Search();
        ~Search();
        Search(const Search&) = delete;
        Search& operator=(const Search&) = delete;
        bool Dead(LuaObject& object);

    private:
        bool ReachStateTable();
        lua_State* L = nullptr;
        // The slots of the kept table and of the state's table (nil until reached);
        // the name "IsDead" lies between them.
        int keys = 0;
        int state = 0;
        const void* keysTable = nullptr;
        bool reached = false;
        // A metatable whose chain of __index tables holds no "IsDead".
        const void* plainClass = nullptr;
    };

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
};

// For the length of a pass over script objects: the kept names and the calls'
// error handler stay on the stack. Nothing read from the script side is kept.
struct ObjectEventPass {
    WalkScope scope;
};

// A LuaObject handle also passes where scripts hand over a GameObject. Every file
// that makes or reads LuaObject handles includes this header, so all of them see it.
template <>
struct ScriptBase<LuaObject> {
    using type = GameObject;
};

template <>
struct StepsInOneCall<LuaObject> : std::true_type {};

template <>
struct LivenessScan<LuaObject> {
    using type = LuaObject::Search;
};

// Every step of a pass walks to an instance from the same kept names.
template <>
struct PassScope<LuaObject> {
    using type = ObjectEventPass;
};
