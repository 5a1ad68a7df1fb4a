#include "script/luaobject.h"

#include <algorithm>
#include <vector>

#include "core/app/gamebase.h"
#include "core/app/genericstate.h"
#include "core/console.h"
#include "objects/spp.h"
#include "script/luacaller.h"
#include "script/luakeys.h"
#include "script/luamemory.h"
#include "script/walkscope.h"

extern "C" {
#include <lauxlib.h>
}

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

unsigned currentPass = 1;
// Whether the metatable kept for the pass stores new fields through StoreField,
// and whether it is a flat class table.
bool keptMetaTracks = false;
bool keptMetaFlat = false;
// The address of the metatable kept for the pass, and the pass and state it was
// read in inside a pass: it stands only for them.
const void* keptMeta = nullptr;
unsigned keptMetaPass = 0;
lua_State* keptMetaState = nullptr;

// The last class-wide liveness answer read inside a pass, and when.
struct Liveness {
    lua_State* state = nullptr;
    unsigned pass = 0;
    unsigned long long runs = 0;
    bool none = false;
} liveness;

constexpr LuaKeys::Key kTracked[] = {LuaKeys::kIsDead, LuaKeys::kUpdate, LuaKeys::kRender};

unsigned BitOf(LuaKeys::Key event) { return 1u << (event - LuaKeys::kIsDead); }

// Pushes "__REFS"[state] when the prelude's own caller is the global one and
// its ordinary reads would give what raw ones do; false (nothing pushed) else.
bool PushPlainStateTable(lua_State* L, int keys, const WalkScope::Kept& kept) {
    lua_rawgeti(L, keys, LuaKeys::kCallFromField);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (kept.prelude != 0)
        lua_pushvalue(L, kept.prelude);
    else
        lua_rawgeti(L, keys, LuaKeys::kPreludeCaller);
    const bool own = lua_isfunction(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    if (!own) return false;
    lua_rawgeti(L, keys, LuaKeys::kRefs);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1) || lua_getmetatable(L, -1) != 0) {
        lua_pop(L, lua_istable(L, -1) ? 2 : 1);
        return false;
    }
    lua_pushnumber(L, LuaManager::CurrentStateId());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    // A state without a table makes the prelude print its line; a metatable may answer a missing id.
    if (!lua_istable(L, -1) || lua_getmetatable(L, -1) != 0) {
        lua_pop(L, lua_istable(L, -1) ? 2 : 1);
        return false;
    }
    return true;
}

// Keeps the metatable at `meta` for the pass, with what its shape allows.
void ResolveMeta(lua_State* L, int keys, int meta) {
    lua_pushvalue(L, meta);
    lua_rawseti(L, keys, LuaKeys::kEventMeta);
    lua_pushliteral(L, "__newindex");
    lua_rawget(L, meta);
    keptMetaTracks = lua_tocfunction(L, -1) == &LuaObject::StoreField;
    lua_pop(L, 1);
    // A class table that is its own __index, with nothing behind it: one raw read tells.
    lua_rawgeti(L, keys, LuaKeys::kIndex);
    lua_rawget(L, meta);
    keptMetaFlat = lua_rawequal(L, -1, meta) != 0;
    lua_pop(L, 1);
    if (keptMetaFlat && lua_getmetatable(L, meta) != 0) {
        lua_rawgeti(L, keys, LuaKeys::kIndex);
        lua_rawget(L, -2);
        keptMetaFlat = lua_isnil(L, -1);
        lua_pop(L, 2);
    }
}

}  // namespace

ObjectEventPass::ObjectEventPass() { Renew(); }

void ObjectEventPass::Renew() {
    ++currentPass;
    lua_State* L = LuaManager::L;
    if (L == nullptr || !lua_checkstack(L, 2)) return;
    LuaKeys::PushTable(L);
    lua_pushnil(L);
    lua_rawseti(L, -2, LuaKeys::kEventMeta);
    lua_pop(L, 1);
}

unsigned ObjectEventPass::Current() { return currentPass; }

// What Find left on the stack: the kept table, the state's table, the instance
// and its metatable above `top`.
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
    if (!PushPlainStateTable(L, reach.keys, kept)) return;
    lua_pushnumber(L, LuaManager::IdOf(this));
    lua_rawget(L, -2);
    reach.instance = lua_gettop(L);
    if (!lua_istable(L, reach.instance)) {
        // Only nil and false are the prelude's missing instance; true would raise.
        if (lua_isnil(L, reach.instance) || (lua_isboolean(L, reach.instance) && !lua_toboolean(L, reach.instance)))
            reach.state = Reach::State::Missing;
        return;
    }
    if (lua_getmetatable(L, reach.instance) == 0) return;
    reach.meta = lua_gettop(L);
    // Inside a pass the metatable kept for it is known by its address: it stays in
    // the kept table, so no other table can have that address meanwhile.
    if (kept.keys == 0 || keptMetaPass != currentPass || keptMetaState != L) {
        lua_rawgeti(L, reach.keys, LuaKeys::kEventMeta);
        if (lua_isnil(L, -1)) {
            ResolveMeta(L, reach.keys, reach.meta);
            lua_pop(L, 1);
            lua_pushvalue(L, reach.meta);
        }
        const bool same = lua_rawequal(L, -1, reach.meta) != 0;
        if (kept.keys != 0) {
            keptMeta = lua_topointer(L, -1);
            keptMetaPass = currentPass;
            keptMetaState = L;
        }
        lua_pop(L, 1);
        if (!same) return;
    } else if (lua_topointer(L, reach.meta) != keptMeta) {
        return;
    }
    const void* table = lua_topointer(L, reach.instance);
    if (eventsOf != table) {
        // First sight of this instance: its own fields once; the class table's
        // __newindex tells of the ones it gets later.
        eventsOf = table;
        ownEvents = 0;
        for (LuaKeys::Key tracked : kTracked) {
            lua_rawgeti(L, reach.keys, tracked);
            lua_rawget(L, reach.instance);
            if (!lua_isnil(L, -1)) ownEvents |= BitOf(tracked);
            lua_pop(L, 1);
        }
    }
    if (keptMetaTracks && keptMetaFlat) seenIn = currentPass;
    reach.state = Reach::State::Found;
}

// The prelude's CallFromField, with the instance and its class read raw: the
// instance's own field when it has one, else its class's.
bool LuaObject::RaiseOn(Reach& reach, LuaKeys::Key event, int nargs, float dt, bool& answer) {
    if (event == LuaKeys::kIsDead) deathIsTheEngines = false;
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
    bool found = false;
    if (!keptMetaTracks || (ownEvents & BitOf(event)) != 0) {
        lua_rawgeti(L, reach.keys, event);
        lua_rawget(L, reach.instance);
        found = !lua_isnil(L, -1);
        if (!found) lua_pop(L, 1);
    }
    if (!found) {
        // The class's own field is read every time: one changed mid-pass is the one called.
        int inherited = 1;
        if (keptMetaFlat) {
            lua_rawgeti(L, reach.keys, event);
            lua_rawget(L, reach.meta);
            if (lua_isnil(L, -1)) inherited = 0;
        } else {
            inherited = LuaCaller::PushInheritedField(L, reach.keys, reach.meta, event);
        }
        if (inherited != 1) {
            lua_settop(L, base);
            if (inherited < 0) return false;
            LuaManager::lastCalled.Keep(LuaKeys::Text(event));
            answer = false;
            if (event == LuaKeys::kIsDead) deathIsTheEngines = keptMetaTracks && keptMetaFlat;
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

bool LuaObject::KnownNotToAskIsDead() {
    if (!keptMetaTracks || !keptMetaFlat || eventsOf == nullptr || (ownEvents & BitOf(LuaKeys::kIsDead)) != 0 ||
        seenIn + 1 < currentPass || LuaManager::L == nullptr)
        return false;
    const bool none = NoScriptDecidesLiveness();
    if (none) LuaManager::lastCalled.Keep(LuaKeys::Text(LuaKeys::kIsDead));
    deathIsTheEngines = none;
    return none;
}

bool LuaObject::LiveUntilKilled() const {
    return alive && deathIsTheEngines && keptMetaTracks && keptMetaFlat && eventsOf != nullptr &&
           (ownEvents & BitOf(LuaKeys::kIsDead)) == 0;
}

bool LuaObject::NoScriptDecidesLiveness() {
    lua_State* L = LuaManager::L;
    if (L == nullptr) return true;
    if (!keptMetaTracks || !keptMetaFlat || !lua_checkstack(L, 6)) return false;
    // The answer is the same for every object, and only script code can change it:
    // inside a pass, while none has run since it was read, it stands.
    const WalkScope::Kept scope = WalkScope::Find(L);
    const bool reusable = scope.keys != 0 && !LuaMemory::InScript();
    if (reusable && liveness.state == L && liveness.pass == currentPass && liveness.runs == LuaMemory::Runs())
        return liveness.none;
    const int top = lua_gettop(L);
    WalkScope::PushKeys(L);
    const int keys = top + 1;
    bool none = false;
    bool kept = false;
    if (PushPlainStateTable(L, keys, scope)) {
        lua_rawgeti(L, keys, LuaKeys::kEventMeta);
        // Until the pass keeps a metatable the first walk to an instance reads one.
        kept = lua_istable(L, -1);
        if (kept) {
            lua_rawgeti(L, keys, LuaKeys::kIsDead);
            lua_rawget(L, -2);
            none = lua_isnil(L, -1);
        }
    }
    lua_settop(L, top);
    if (reusable && kept)
        liveness = {L, currentPass, LuaMemory::Runs(), none};
    else
        liveness.state = nullptr;
    return none;
}

int LuaObject::StoreField(lua_State* L) {
    if (!lua_istable(L, 1)) return luaL_error(L, "attempt to index a %s value", luaL_typename(L, 1));
    lua_settop(L, 3);
    if (lua_type(L, 2) == LUA_TSTRING) {
        LuaKeys::PushTable(L);
        unsigned bit = 0;
        for (LuaKeys::Key tracked : kTracked) {
            lua_rawgeti(L, 4, tracked);
            if (lua_rawequal(L, -1, 2)) bit = BitOf(tracked);
            lua_pop(L, 1);
        }
        if (bit != 0) {
            lua_rawgeti(L, 4, LuaKeys::kSelf);
            lua_rawget(L, 1);
            auto* object = LuaCells::As<LuaObject>(LuaCells::At(L, -1));
            if (object != nullptr && object->eventsOf == lua_topointer(L, 1)) {
                object->ownEvents |= bit;
                // Its pool may no longer take it for live without asking.
                if (bit == BitOf(LuaKeys::kIsDead)) PoolSlots::Killed(object);
            }
        }
        lua_settop(L, 3);
    }
    lua_rawset(L, 1);
    return 0;
}

void LuaObject::Update(float dt) {
    bool answer = false;
    if (RaiseResolved(LuaKeys::kUpdate, 1, dt, answer)) return;
    LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kUpdate, dt);
}

void LuaObject::Render() {
    // Drawn twice since the last pass: a frame without a pass, which resolves afresh.
    if (drawnIn == ObjectEventPass::Current()) ObjectEventPass::Renew();
    drawnIn = ObjectEventPass::Current();
    bool answer = false;
    if (RaiseResolved(LuaKeys::kRender, 0, 0.0f, answer)) return;
    LuaCaller::EventWalk(LuaManager::CurrentState(), this).Raise(LuaKeys::kRender);
}

bool LuaObject::IsDead() {
    if (!alive) return true;
    if (KnownNotToAskIsDead()) return false;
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

void LuaObject::Kill() {
    alive = false;
    PoolSlots::Killed(this);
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
