#include "script/luacaller.h"

#include <exception>

#include "core/console.h"
#include "resources/gamefile.h"
#include "script/adapterowner.h"
#include "script/luakeys.h"
#include "script/luamemory.h"
#include "script/luareturner.h"
#include "script/mastergc.h"
#include "script/pendingerror.h"
#include "script/scripterrors.h"
#include "script/walkscope.h"

int LuaCaller::CellNumber(lua_State* L, int upvalue) {
    return MasterGC::LowBits(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

int LuaCaller::NullClosure(lua_State* L, int upvalue, const char* method) {
    const int number = CellNumber(L, upvalue);
    LogTagged(method, "[LuaCaller][LUA]could not call closure %d because null reference", number);
    return luaL_error(L, "[LUA]could not call closure %d because null reference", number);
}

int LuaCaller::PushSelfThroughMetatables(lua_State* L, int cellUpvalue, int kind) {
    // A userdata in slot 1 is a collected cell handed to a hook: it has no
    // "__self", and indexing it could raise inside the collector.
    if (kind == LUA_TUSERDATA) {
        lua_pushnil(L);
        return LUA_TNIL;
    }
    const int name = lua_upvalueindex(cellUpvalue + 2);
    if (lua_type(L, name) != LUA_TSTRING) {
        lua_getfield(L, 1, "__self");
    } else {
        lua_pushvalue(L, name);
        lua_gettable(L, 1);
    }
    return lua_type(L, -1);
}

void LuaCaller::Run(lua_State* L, Adapter& adapter) {
    // No C++ exception may cross the interpreter's C frames.
    PendingError::Clear();
    try {
        adapter(L);
    } catch (const std::exception& error) {
        OV_LOG("[LUA]Bound function %s failed: %s", LuaManager::lastCalled.c_str(), error.what());
    } catch (...) {
        OV_LOG("[LUA]Bound function %s failed", LuaManager::lastCalled.c_str());
    }
}

void LuaCaller::RememberFieldCaller(lua_State* L) {
    LuaKeys::PushTable(L);
    const int keys = lua_gettop(L);
    lua_rawgeti(L, keys, LuaKeys::kCallFromField);
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, -1);
    lua_rawseti(L, keys, LuaKeys::kPreludeCaller);
    // Made once: pushing a C function makes a new closure each time. It keeps the
    // name "__REFS" and the prelude's function, which it hands the cases it leaves.
    lua_rawgeti(L, keys, LuaKeys::kRefs);
    lua_insert(L, -2);
    lua_pushcclosure(L, &FieldCaller, 2);
    lua_rawseti(L, keys, LuaKeys::kFieldCaller);
    lua_pop(L, 1);
}

bool LuaCaller::PushEventCaller(lua_State* L) {
    WalkScope::PushKeys(L);
    const int keys = lua_gettop(L);
    lua_rawgeti(L, keys, LuaKeys::kCallFromField);
    // Raw: the engine's lookups run outside protected calls.
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool found = lua_isfunction(L, -1);
    if (LuaManager::FirstTimeMissing("CallFromField", !found))
        LogTagged("PushPreludeFunction", "The prelude function %s is missing; the engine calls it no more",
                  "CallFromField");
    if (!found) {
        lua_settop(L, keys - 1);
        return false;
    }
    lua_rawgeti(L, keys, LuaKeys::kPreludeCaller);
    const bool own = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 1);
    if (own) {
        lua_pop(L, 1);
        lua_rawgeti(L, keys, LuaKeys::kFieldCaller);
    }
    return true;
}

// The prelude's CallFromField(state, index, str, ...) step for step, run inside
// the same protected call; a state without a table goes to the script function
// for its message.
int LuaCaller::FieldCaller(lua_State* L) {
    const int nargs = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_gettable(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, 1);
    lua_gettable(L, -2);
    if (!lua_toboolean(L, -1)) {
        lua_settop(L, nargs);
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_insert(L, 1);
        lua_call(L, nargs, LUA_MULTRET);
        return lua_gettop(L);
    }
    lua_pushvalue(L, 2);
    lua_gettable(L, -2);
    if (!lua_toboolean(L, -1)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const int object = lua_gettop(L);
    lua_pushvalue(L, 3);
    lua_gettable(L, object);
    if (lua_isnil(L, -1)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // field(obj, ...): the field and the object go below the extra arguments.
    lua_replace(L, 2);
    lua_replace(L, 3);
    lua_settop(L, nargs);
    lua_remove(L, 1);
    lua_call(L, nargs - 2, LUA_MULTRET);
    return lua_gettop(L);
}

// Under the prelude's own caller, an event whose instance and field a raw walk
// finds is the field's call itself: the walk reads what the caller's ordinary
// reads would, and none of them could have run script code. A missing field
// answers false with no call at all. Anything the walk cannot vouch for (a
// metamethod on the way, a state without a table) goes through the caller.
bool LuaCaller::Raise(lua_State* L, int extra) {
    const int top = lua_gettop(L);
    const int caller = top - extra - 3;
    if (lua_tocfunction(L, caller) != &FieldCaller) return Answer(L, 3 + extra);
    WalkScope::PushKeys(L);
    switch (FindEventField(L, top + 1, caller + 1)) {
        case Lookup::Missing: lua_settop(L, caller - 1); return false;
        case Lookup::Unsure: lua_settop(L, top); return Answer(L, 3 + extra);
        case Lookup::Found: break;
    }
    // field(instance, ...): the field and the instance take the caller's and the
    // state id's slots; the object id and the name go.
    lua_replace(L, caller);
    lua_replace(L, caller + 1);
    lua_settop(L, top);
    lua_remove(L, caller + 2);
    lua_remove(L, caller + 2);
    return Answer(L, 1 + extra);
}

// Pushes the kept table and checks the global caller: NoCaller (logged once),
// Unsure for a script's own caller, Found with the kept table, the caller and
// the prelude's caller pushed (three values).
LuaCaller::Walk LuaCaller::StartWalk(lua_State* L) {
    const int base = lua_gettop(L);
    WalkScope::PushKeys(L);
    lua_rawgeti(L, base + 1, LuaKeys::kCallFromField);
    // Raw: the engine's lookups run outside protected calls.
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool found = lua_isfunction(L, base + 2);
    if (LuaManager::FirstTimeMissing("CallFromField", !found))
        LogTagged("PushPreludeFunction", "The prelude function %s is missing; the engine calls it no more",
                  "CallFromField");
    if (!found) {
        lua_settop(L, base);
        return Walk::NoCaller;
    }
    lua_rawgeti(L, base + 1, LuaKeys::kPreludeCaller);
    if (!lua_rawequal(L, base + 2, base + 3)) {
        lua_settop(L, base);
        return Walk::Unsure;
    }
    return Walk::Found;
}

LuaCaller::Walk LuaCaller::WalkToEvent(lua_State* L, const void* state, const void* object, const char* event) {
    const int base = lua_gettop(L);
    const Walk start = StartWalk(L);
    if (start != Walk::Found) return start;
    const int keys = base + 1;
    lua_pushnumber(L, LuaManager::IdOf(state));
    lua_pushnumber(L, LuaManager::IdOf(object));
    LuaKeys::PushName(L, keys, event);
    switch (FindEventField(L, keys, keys + 3)) {
        case Lookup::Found:
            lua_replace(L, base + 1);
            lua_replace(L, base + 2);
            lua_settop(L, base + 2);
            return Walk::Found;
        case Lookup::Missing: lua_settop(L, base); return Walk::Missing;
        case Lookup::Unsure: break;
    }
    lua_settop(L, base);
    return Walk::Unsure;
}

// The state id, object id and event name lie from `ids` on. On Found the
// instance and its field are left on top, else what the walk pushed.
LuaCaller::Lookup LuaCaller::FindEventField(lua_State* L, int keys, int ids) {
    const Lookup instance = InstanceOf(L, keys, ids, ids + 1);
    if (instance != Lookup::Found) return instance;
    return FieldOf(L, keys, lua_gettop(L), ids + 2, LuaKeys::kIndex);
}

LuaCaller::Lookup LuaCaller::InstanceOf(lua_State* L, int keys, int stateId, int objectId) {
    lua_rawgeti(L, keys, LuaKeys::kRefs);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TTABLE) return Lookup::Unsure;
    lua_pushvalue(L, stateId);
    lua_rawget(L, -2);
    // A state without a table makes the prelude print its line.
    if (lua_type(L, -1) != LUA_TTABLE) return Lookup::Unsure;
    lua_pushvalue(L, objectId);
    lua_rawget(L, -2);
    return InstanceFound(L);
}

// What the prelude's "if obj" makes of the value on top, read from the state's
// table just below it.
LuaCaller::Lookup LuaCaller::InstanceFound(lua_State* L) {
    switch (lua_type(L, -1)) {
        case LUA_TTABLE: return Lookup::Found;
        case LUA_TNIL: return lua_getmetatable(L, -2) != 0 ? Lookup::Unsure : Lookup::Missing;
        case LUA_TBOOLEAN:
            // Only false is left to the prelude's "if obj"; indexing true raises.
            return lua_toboolean(L, -1) ? Lookup::Unsure : Lookup::Missing;
        default: return Lookup::Unsure;
    }
}

// The field named at slot `name` (or, with `name` 0, by the kept `key`) of the
// table at `table`, as the prelude's ordinary read finds it through __index
// tables. Found: the field pushed; else the stack as it was.
LuaCaller::Lookup LuaCaller::FieldOf(lua_State* L, int keys, int table, int name, LuaKeys::Key key) {
    const int top = lua_gettop(L);
    int at = table;
    // The interpreter gives up after as many steps, with an error the caller shows.
    for (int step = 0; step < 100; ++step) {
        if (name != 0)
            lua_pushvalue(L, name);
        else
            lua_rawgeti(L, keys, key);
        lua_rawget(L, at);
        if (!lua_isnil(L, -1)) {
            if (at != table) {
                lua_replace(L, top + 1);
                lua_settop(L, top + 1);
            }
            return Lookup::Found;
        }
        if (lua_getmetatable(L, at) == 0) {
            lua_settop(L, top);
            return Lookup::Missing;
        }
        lua_rawgeti(L, keys, LuaKeys::kIndex);
        lua_rawget(L, -2);
        const int kind = lua_type(L, -1);
        if (kind != LUA_TTABLE) {
            lua_settop(L, top);
            return kind == LUA_TNIL ? Lookup::Missing : Lookup::Unsure;
        }
        // Each step leaves its nil, metatable and __index table above the last:
        // the first few stand where they are, a longer chain keeps one step's.
        at = lua_gettop(L);
        if (step >= 3) {
            lua_replace(L, top + 1);
            lua_settop(L, top + 1);
            at = top + 1;
        }
    }
    lua_settop(L, top);
    return Lookup::Unsure;
}

int LuaCaller::PushInheritedField(lua_State* L, int keys, int meta, LuaKeys::Key key) {
    lua_rawgeti(L, keys, LuaKeys::kIndex);
    lua_rawget(L, meta);
    const int index = lua_gettop(L);
    const int kind = lua_type(L, index);
    if (kind != LUA_TTABLE) {
        lua_pop(L, 1);
        return kind == LUA_TNIL ? 0 : -1;
    }
    switch (FieldOf(L, keys, index, 0, key)) {
        case Lookup::Found: lua_replace(L, index); return 1;
        case Lookup::Missing: lua_pop(L, 1); return 0;
        case Lookup::Unsure: break;
    }
    lua_pop(L, 1);
    return -1;
}

LuaCaller::EventWalk::EventWalk(const void* state, const void* object)
    : L(LuaManager::L), state(state), object(object) {
    if (L == nullptr) return;
    base = lua_gettop(L);
    if (!lua_checkstack(L, 24)) return;
    // StartWalk's and InstanceOf's steps, from the pass's kept values where there are.
    const WalkScope::Kept kept = WalkScope::Find(L);
    keys = kept.keys;
    noter = kept.noter;
    if (keys == 0) {
        LuaKeys::PushTable(L);
        keys = base + 1;
    }
    lua_rawgeti(L, keys, LuaKeys::kCallFromField);
    // Raw: the engine's lookups run outside protected calls.
    lua_rawget(L, LUA_GLOBALSINDEX);
    const int caller = lua_gettop(L);
    const bool found = lua_isfunction(L, caller);
    if (LuaManager::FirstTimeMissing("CallFromField", !found))
        LogTagged("PushPreludeFunction", "The prelude function %s is missing; the engine calls it no more",
                  "CallFromField");
    if (!found) {
        lua_settop(L, base);
        reached = Walk::NoCaller;
        return;
    }
    int prelude = kept.prelude;
    if (prelude == 0) {
        lua_rawgeti(L, keys, LuaKeys::kPreludeCaller);
        prelude = caller + 1;
    }
    // A script's own caller: only it can tell.
    if (!lua_rawequal(L, caller, prelude)) {
        lua_settop(L, base);
        return;
    }
    const Lookup instanceFound = FindInstance();
    reached = instanceFound == Lookup::Found     ? Walk::Found
              : instanceFound == Lookup::Missing ? Walk::Missing
                                                 : Walk::Unsure;
    instance = lua_gettop(L);
}

LuaCaller::Lookup LuaCaller::EventWalk::FindInstance() {
    lua_rawgeti(L, keys, LuaKeys::kRefs);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TTABLE) return Lookup::Unsure;
    lua_pushnumber(L, LuaManager::IdOf(state));
    lua_rawget(L, -2);
    // A state without a table makes the prelude print its line.
    if (lua_type(L, -1) != LUA_TTABLE) return Lookup::Unsure;
    lua_pushnumber(L, LuaManager::IdOf(object));
    lua_rawget(L, -2);
    return InstanceFound(L);
}

LuaCaller::EventWalk::~EventWalk() { Drop(); }

void LuaCaller::EventWalk::Drop() {
    if (L != nullptr && LuaManager::L == L && lua_gettop(L) > base) lua_settop(L, base);
    reached = Walk::Unsure;
}

LuaCaller::Walk LuaCaller::EventWalk::Field(LuaKeys::Key event) {
    if (L == nullptr || LuaManager::L != L) return Walk::Unsure;
    switch (reached) {
        case Walk::Found: break;
        case Walk::Missing:
        case Walk::NoCaller: return reached;
        case Walk::Unsure: return Walk::Unsure;
    }
    // A walk that found nothing leaves the instance on top.
    const Lookup found = FieldOf(L, keys, instance, 0, event);
    if (found == Lookup::Found) {
        // field(instance, ...)
        lua_pushvalue(L, instance);
        // Whatever the call runs may change what the walk read.
        reached = Walk::Unsure;
        return Walk::Found;
    }
    if (found == Lookup::Unsure) reached = Walk::Unsure;
    return found == Lookup::Missing ? Walk::Missing : Walk::Unsure;
}

bool LuaCaller::LoadFile(lua_State* L, std::string path) {
    if (L == nullptr) return false;
    // Lua's own loader would wait on a pipe for good; a level's other files are refused the same way.
    if (RefusedAsNotRegular(path)) return false;
    if (luaL_loadfile(L, path.c_str()) == 0) return true;
    OV_LOG("[Lua error]: %s", LuaManager::ToText(L, -1));
    lua_pop(L, 1);
    return false;
}

bool LuaCaller::PushGlobalFunction(lua_State* L, const char* name) {
    // Raw: the engine's own lookups run outside protected calls.
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

bool LuaCaller::PushPreludeFunction(lua_State* L, const char* name) {
    const bool found = PushGlobalFunction(L, name);
    if (LuaManager::FirstTimeMissing(name, !found))
        OV_LOG("The prelude function %s is missing; the engine calls it no more", name);
    return found;
}

bool LuaCaller::Answer(lua_State* L, int nargs) {
    if (!LuaManager::Pcall(L, nargs, 1, WalkScope::Find(L).noter)) return false;
    const bool truth = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return truth;
}

void LuaCaller::PushArgument(lua_State* L, const GenericPoint<float>& value) {
    GenericLuaReturner<GenericPoint<float>>::Ret(value, L, false);
}

void LuaCaller::PushArgument(lua_State* L, GameObject* value) {
    MakeLuaObject<GameObject>::Make(L, value, "GameObject", false);
}

WalkScope::WalkScope() : L(LuaManager::L), outer(innermost) {
    if (L == nullptr || !lua_checkstack(L, 4)) {
        L = nullptr;
        return;
    }
    LuaKeys::PushTable(L);
    slot = lua_gettop(L);
    keys = lua_topointer(L, slot);
    lua_rawgeti(L, slot, LuaKeys::kPreludeCaller);
    noter = ScriptErrors::PushNoter(L);
    if (!noter) lua_pushnil(L);
    innermost = this;
}

WalkScope::~WalkScope() {
    if (L == nullptr) return;
    innermost = outer;
    // Only the scope's own three slots go; a closed state is not touched.
    if (LuaManager::L != L || lua_topointer(L, slot) != keys) return;
    if (lua_gettop(L) == slot + 2) {
        lua_pop(L, 3);
    } else {
        for (int i = 0; i < 3; ++i) lua_remove(L, slot);
    }
}

WalkScope::Kept WalkScope::Find(lua_State* L) {
    const WalkScope* scope = innermost;
    if (scope != nullptr && scope->L == L && lua_topointer(L, scope->slot) == scope->keys)
        return {scope->slot, scope->slot + 1, scope->noter ? scope->slot + 2 : 0};
    return {};
}

WalkScope::Kept WalkScope::PushKeys(lua_State* L) {
    const Kept kept = Find(L);
    if (kept.keys != 0)
        lua_pushvalue(L, kept.keys);
    else
        LuaKeys::PushTable(L);
    return kept;
}
