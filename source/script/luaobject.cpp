#include "script/luaobject.h"

#include <algorithm>
#include <vector>

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/console.h"
#include "objects/spp.h"
#include "script/luacaller.h"
#include "script/luakeys.h"
#include "script/walkscope.h"

LuaObject::LuaObject() {
    OBJ_REGISTER(LuaObject);
    box = GenericRect<float>{0, 0, 1, 1};
}

LuaObject::LuaObject(int px, int py) : LuaObject() {
    box.x = static_cast<float>(px);
    box.y = static_cast<float>(py);
    alive = true;
}

namespace {

// Whether the global "CallFromField" is the prelude's own, whose ordinary reads
// the raw ones below stand for.
bool OwnCallerIsGlobal(lua_State* L, int keys, const WalkScope::Kept& kept) {
    lua_rawgeti(L, keys, LuaKeys::kCallFromField);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (kept.prelude != 0)
        lua_pushvalue(L, kept.prelude);
    else
        lua_rawgeti(L, keys, LuaKeys::kPreludeCaller);
    const bool own = lua_isfunction(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return own;
}

// Pushes "__REFS" and "__REFS"[state] when both are tables: the prelude's reads
// find them so whatever their metatables, which only a missing field consults.
// False, and the stack as it was, else (a missing state's line is the prelude's).
bool PushStateTable(lua_State* L, int keys) {
    lua_rawgeti(L, keys, LuaKeys::kRefs);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushnumber(L, LuaManager::CurrentStateId());
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 2);
    return false;
}

// What the prelude's "if obj" makes of the instance at `instance`, read raw from
// the state's table at `table`: a table (true), missing (`missing` set), or
// neither, where only the prelude can tell (a metatable may answer a missing id;
// indexing true raises).
bool InstanceIsTable(lua_State* L, int table, int instance, bool& missing) {
    missing = false;
    switch (lua_type(L, instance)) {
        case LUA_TTABLE: return true;
        case LUA_TNIL: break;
        case LUA_TBOOLEAN:
            if (lua_toboolean(L, instance)) return false;
            break;
        default: return false;
    }
    if (lua_getmetatable(L, table) != 0) {
        lua_pop(L, 1);
        return false;
    }
    missing = true;
    return false;
}

}  // namespace

// What Find left on the stack above `top`: the kept table (outside a pass),
// "__REFS", the state's table, the instance and its metatable.
struct LuaObject::Reach {
    lua_State* L = nullptr;
    int top = 0;
    int keys = 0;
    int instance = 0;
    int meta = 0;
    // The pass's error handler for the call, or 0.
    int noter = 0;
    enum class State { Unsure, Missing, Found, Spent } state = State::Unsure;

    ~Reach() {
        if (L != nullptr && LuaManager::L == L) lua_settop(L, top);
    }
};

void LuaObject::Find(Reach& reach) {
    lua_State* L = LuaManager::L;
    if (L == nullptr || !lua_checkstack(L, 12)) return;
    reach.L = L;
    reach.top = lua_gettop(L);
    const WalkScope::Kept kept = WalkScope::Find(L);
    reach.noter = kept.noter;
    // Inside a pass the kept table is read where it lies.
    if (kept.keys != 0) {
        reach.keys = kept.keys;
    } else {
        LuaKeys::PushTable(L);
        reach.keys = reach.top + 1;
    }
    // Read again for every object: what an earlier object's events changed counts.
    if (!OwnCallerIsGlobal(L, reach.keys, kept) || !PushStateTable(L, reach.keys)) return;
    const int table = lua_gettop(L);
    lua_pushnumber(L, LuaManager::IdOf(this));
    lua_rawget(L, table);
    reach.instance = table + 1;
    bool missing = false;
    if (!InstanceIsTable(L, table, reach.instance, missing)) {
        if (missing) reach.state = Reach::State::Missing;
        return;
    }
    if (lua_getmetatable(L, reach.instance) == 0) return;
    reach.meta = lua_gettop(L);
    reach.state = Reach::State::Found;
}

// The prelude's CallFromField, with the instance and its class read raw: the
// instance's own field when it has one, else its class's.
bool LuaObject::RaiseOn(Reach& reach, LuaKeys::Key event, int nargs, float dt, bool& answer) {
    lua_State* L = reach.L;
    switch (reach.state) {
        case Reach::State::Found: break;
        case Reach::State::Missing:
            LuaManager::lastCalled.Keep(LuaKeys::Text(event));
            answer = false;
            return true;
        case Reach::State::Unsure:
        case Reach::State::Spent: return false;
    }
    const int base = lua_gettop(L);
    // Read afresh for every call: the instance's own field, else its class's.
    lua_rawgeti(L, reach.keys, event);
    lua_rawget(L, reach.instance);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        const int inherited = LuaCaller::PushInheritedField(L, reach.keys, reach.meta, event);
        if (inherited != 1) {
            lua_settop(L, base);
            if (inherited < 0) return false;
            LuaManager::lastCalled.Keep(LuaKeys::Text(event));
            answer = false;
            return true;
        }
    }
    // field(instance, ...)
    lua_pushvalue(L, reach.instance);
    if (nargs > 0) lua_pushnumber(L, static_cast<lua_Number>(dt));
    LuaManager::lastCalled.Keep(LuaKeys::Text(event));
    // Whatever the call runs may change what was read.
    reach.state = Reach::State::Spent;
    answer = LuaManager::Pcall(L, 1 + nargs, 1, reach.noter) && lua_toboolean(L, -1) != 0;
    if (LuaManager::L == L) lua_settop(L, base);
    return true;
}

bool LuaObject::RaiseResolved(LuaKeys::Key event, int nargs, float dt, bool& answer) {
    Reach reach;
    Find(reach);
    return RaiseOn(reach, event, nargs, dt, answer);
}

void LuaObject::Update(float dt) {
    bool answer = false;
    if (RaiseResolved(LuaKeys::kUpdate, 1, dt, answer)) return;
    LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kUpdate, dt);
}

void LuaObject::Render() {
    // Killed since the draw collection took it, by an earlier object of the frame.
    if (!alive) return;
    bool answer = false;
    if (RaiseResolved(LuaKeys::kRender, 0, 0.0f, answer)) return;
    LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kRender);
}

bool LuaObject::IsDead() {
    if (!alive) return true;
    bool answer = false;
    if (RaiseResolved(LuaKeys::kIsDead, 0, 0.0f, answer)) return answer;
    return LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kIsDead);
}

bool LuaObject::UpdateIfLive(float dt, const GenericRect<int>& area) {
    if (!alive) return false;
    // One look-up of the instance serves both events while no script code runs between.
    Reach reach;
    Find(reach);
    bool dead = false;
    if (!RaiseOn(reach, LuaKeys::kIsDead, 0, 0.0f, dead))
        dead = LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kIsDead);
    if (dead) return false;
    // A script "IsDead" may have moved the box or set forceUpdate: asked after it.
    if (!canForceUpdate() && !InsideArea(box.x, box.y, area)) return true;
    bool answer = false;
    if (!RaiseOn(reach, LuaKeys::kUpdate, 1, dt, answer)) {
        if (reach.state == Reach::State::Spent) {
            Update(dt);
        } else {
            LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kUpdate, dt);
        }
    }
    return true;
}

// A scan's asks share the state's table and what they learnt of classes only
// while no ask has left the raw reads. That is sound in Lua 5.1: those reads
// (lua_rawget, lua_rawgeti, lua_getmetatable, pushing a number, the stack's own
// steps within the room checked at the start) neither run Lua code nor allocate,
// so no metamethod, hook or collection step (whose finalizers are script code)
// runs between two asks, and the scan itself runs none (LivenessScan). No table
// can change, none can be freed and no new one can take a freed one's address:
// the state's table kept on the stack is still the one "__REFS"[state] holds, and
// a class remembered by its address is still that class, as it was. Any ask that
// runs a script or takes the ordinary way ends the sharing before it starts.
LuaObject::Search::Search() : L(LuaManager::L) {
    if (L == nullptr || !lua_checkstack(L, 24)) {
        L = nullptr;
        return;
    }
    WalkScope::PushKeys(L);
    keys = lua_gettop(L);
    keysTable = lua_topointer(L, keys);
    lua_rawgeti(L, keys, LuaKeys::kIsDead);
    lua_pushnil(L);
    state = keys + 2;
}

LuaObject::Search::~Search() {
    if (L == nullptr || LuaManager::L != L || lua_topointer(L, keys) != keysTable) return;
    if (lua_gettop(L) == state) {
        lua_pop(L, 3);
    } else {
        for (int i = 0; i < 3; ++i) lua_remove(L, keys);
    }
}

bool LuaObject::Search::ReachStateTable() {
    if (!OwnCallerIsGlobal(L, keys, WalkScope::Find(L)) || !PushStateTable(L, keys)) return false;
    // A missing instance is answered here only where the prelude's read gives nil too.
    if (lua_getmetatable(L, -1) != 0) {
        lua_settop(L, state);
        return false;
    }
    lua_replace(L, state);
    lua_pop(L, 1);
    return true;
}

bool LuaObject::Search::Dead(LuaObject& object) {
    if (!object.alive) return true;
    // Only with the stack as the search left it: anything else is not the scan's own ask.
    if (L == nullptr || LuaManager::L != L || lua_gettop(L) != state) return object.IsDead();
    if (!reached) {
        plainClass = nullptr;
        reached = ReachStateTable();
        if (!reached) return object.IsDead();
    }
    lua_pushnumber(L, LuaManager::IdOf(&object));
    lua_rawget(L, state);
    const int instance = state + 1;
    bool alive = false;
    switch (lua_type(L, instance)) {
        case LUA_TNIL: alive = true; break;
        case LUA_TBOOLEAN: alive = !lua_toboolean(L, instance); break;
        case LUA_TTABLE:
            // The instance's own field, read at every ask; then its class chain.
            lua_pushvalue(L, state - 1);
            lua_rawget(L, instance);
            if (!lua_isnil(L, -1)) break;
            if (lua_getmetatable(L, instance) == 0) {
                alive = true;
            } else if (lua_topointer(L, instance + 2) == plainClass) {
                alive = true;
            } else if (LuaCaller::PushInheritedField(L, keys, instance + 2, LuaKeys::kIsDead) == 0) {
                plainClass = lua_topointer(L, instance + 2);
                alive = true;
            }
            break;
        default: break;
    }
    lua_settop(L, state);
    if (alive) {
        LuaManager::lastCalled.Keep(LuaKeys::Text(LuaKeys::kIsDead));
        return false;
    }
    // A script's own answer, or the ordinary way: what it runs may change anything.
    reached = false;
    return object.IsDead();
}

void LuaObject::Kill() {
    alive = false;
}

void LuaObject::NotifyCollision(GameObject* other) {
    LuaCaller::CallField(LuaManager::CurrentState(), this, "NotifyCollision", other);
}

bool LuaObject::Is(int type) {
    if (type == typeId) return true;
    static std::vector<const LuaObject*> asking;
    if (std::find(asking.begin(), asking.end(), this) != asking.end()) return false;
    asking.push_back(this);
    const bool answer = LuaCaller::CallField(LuaManager::CurrentState(), this, "Is", type);
    asking.pop_back();
    return answer;
}

void LuaObject::NotifyDamage(GameObject* other, int) {
    LuaCaller::CallField(LuaManager::CurrentState(), this, "NotifyDamage", other);
}

LuaObject* LuaObject::Spawn(int x, int y) {
    GenericState* state = Game::GetCurrentState();
    if (state == nullptr) {
        OV_LOG("No state is current: LuaObject(%d, %d) is not made", x, y);
        return nullptr;
    }
    PoolManager* pools = state->GetStatePoolManager();
    if (pools == nullptr) {
        OV_LOG("The current state keeps no object pools: LuaObject(%d, %d) is not made", x, y);
        return nullptr;
    }
    // The pool of LuaObject's type id holds LuaObjects; a heap copy is one too.
    return static_cast<LuaObject*>(pools->AddInstance<LuaObject>(LuaObject(x, y)));
}
