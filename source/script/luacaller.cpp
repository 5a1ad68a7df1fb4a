#include "script/luacaller.h"

#include <exception>

#include "core/console.h"
#include "script/adapterowner.h"
#include "script/luakeys.h"
#include "script/luareturner.h"
#include "script/mastergc.h"
#include "script/pendingerror.h"

LuaCaller::Adapter* LuaCaller::AdapterOf(lua_State* L, int upvalue) {
    if (lua_type(L, lua_upvalueindex(upvalue)) != LUA_TUSERDATA) return nullptr;
    void* block = lua_touserdata(L, lua_upvalueindex(upvalue));
    const size_t size = lua_objlen(L, lua_upvalueindex(upvalue));
    Adapter* adapter = nullptr;
    if (size == sizeof(AdapterOwner::Cell))
        adapter = AdapterOwner::Find(block, size);
    else if (size >= sizeof(Adapter*))
        adapter = *static_cast<Adapter**>(block);  // a callable its binder keeps for the process
    return adapter != nullptr && *adapter ? adapter : nullptr;
}

int LuaCaller::CellNumber(lua_State* L, int upvalue) {
    return MasterGC::LowBits(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

int LuaCaller::NullClosure(lua_State* L, int upvalue, const char* method) {
    const int number = CellNumber(L, upvalue);
    LogTagged(method, "[LuaCaller][LUA]could not call closure %d because null reference", number);
    return luaL_error(L, "[LUA]could not call closure %d because null reference", number);
}

void LuaCaller::PushFirstSelf(lua_State* L, int cellUpvalue) {
    // A userdata in slot 1 is a collected cell handed to a hook: it has no
    // "__self", and indexing it could raise inside the collector.
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        lua_pushnil(L);
        return;
    }
    const int name = lua_upvalueindex(cellUpvalue + 2);
    if (lua_type(L, name) != LUA_TSTRING) {
        lua_getfield(L, 1, "__self");
        return;
    }
    lua_pushvalue(L, name);
    lua_gettable(L, 1);
}

void LuaCaller::Run(lua_State* L, Adapter& adapter) {
    // No C++ exception may cross the interpreter's C frames.
    PendingError::Clear();
    try {
        adapter(L);
    } catch (const std::exception& error) {
        OV_LOG("[LUA]Bound function %s failed: %s", LuaManager::lastCalled, error.what());
    } catch (...) {
        OV_LOG("[LUA]Bound function %s failed", LuaManager::lastCalled);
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
    LuaKeys::PushTable(L);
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

bool LuaCaller::ScriptMayAnswer(const void* state, const void* object, LuaKeys::Key name) {
    lua_State* L = LuaManager::L;
    // Without the script side the event answers false as well.
    if (L == nullptr) return false;
    if (!lua_checkstack(L, 12)) return true;
    const int top = lua_gettop(L);
    LuaKeys::PushTable(L);
    const int keys = top + 1;
    const bool may = [&] {
        lua_rawgeti(L, keys, LuaKeys::kCallFromField);
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_rawgeti(L, keys, LuaKeys::kPreludeCaller);
        // A script's own caller may answer anything.
        if (!lua_isfunction(L, -1) || !lua_rawequal(L, -1, -2)) return true;
        lua_rawgeti(L, keys, LuaKeys::kRefs);
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (!lua_istable(L, -1)) return true;
        lua_pushnumber(L, LuaManager::IdOf(state));
        lua_rawget(L, -2);
        // A state without a table makes the prelude print its line.
        if (!lua_istable(L, -1)) return true;
        lua_pushnumber(L, LuaManager::IdOf(object));
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) return lua_getmetatable(L, -2) != 0;
        if (lua_type(L, -1) == LUA_TBOOLEAN) return lua_toboolean(L, -1) != 0;
        if (!lua_istable(L, -1)) return true;
        return FieldChainHolds(L, keys, lua_gettop(L), name);
    }();
    lua_settop(L, top);
    return may;
}

// Follows the table's "__index" tables as an ordinary read would, raw, while no
// function or other value stands in the way (those count as holding the field).
bool LuaCaller::FieldChainHolds(lua_State* L, int keys, int table, LuaKeys::Key name) {
    lua_rawgeti(L, keys, name);
    const int field = lua_gettop(L);
    lua_pushvalue(L, table);
    // The interpreter gives up after as many steps.
    for (int step = 0; step < 100; ++step) {
        lua_pushvalue(L, field);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) return true;
        lua_pop(L, 1);
        if (lua_getmetatable(L, -1) == 0) return false;
        lua_rawgeti(L, keys, LuaKeys::kIndex);
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) return false;
        if (!lua_istable(L, -1)) return true;
        lua_replace(L, -3);
        lua_pop(L, 1);
    }
    return true;
}

bool LuaCaller::LoadFile(lua_State* L, std::string path) {
    if (L == nullptr) return false;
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
    if (!LuaManager::Pcall(L, nargs, 1, 0)) return false;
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
