/*
 * Keeps script handles from outliving the engine objects they name. Push makes a handle, and Track
 * lists it in a registry table under the object's address, which it also notes in a C++ set. When
 * the object is deleted, Forget finds the address in that set, writes null into the listed handles
 * and drops the list. FindLive searches the same lists to turn a bare address back into an object.
 */
#include "script/luacell.h"

#include <unordered_set>

#include "core/console.h"
#include "core/objectwatch.h"
#include "script/luamanager.h"

namespace {

const char* const kCellsKey = "orvik.cells";
const char* const kWeakKey = "orvik.weakvalues";

// Addresses with listed cells; destructors of unwatched objects stay cheap.
std::unordered_set<const void*>& Watched() {
    static std::unordered_set<const void*> watched;
    return watched;
}

void EngineGone(const void* object) {
    if (LuaManager::L != nullptr) LuaCells::Forget(LuaManager::L, object);
}

// Pushes the registry table of the given key, making it when missing.
void PushRegistryTable(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key);
}

void Track(lua_State* L, int cellIndex, void* object) {
    if (!lua_checkstack(L, 6)) return;
    const int cell = lua_gettop(L) + cellIndex + 1;
    PushRegistryTable(L, kCellsKey);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // The lists share one metatable with weak values, so being listed does not keep a handle
        // alive once scripts drop it.
        PushRegistryTable(L, kWeakKey);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushlightuserdata(L, object);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushvalue(L, cell);
    // Collected handles leave holes, and the length may then be any border; the slot after a
    // border is nil, so no listed cell is overwritten.
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 2);
    Watched().insert(object);
    LuaCells::Listen();
}

}  // namespace

namespace LuaCells {

LuaCell* Push(lua_State* L, void* object, const ScriptClass* cls) {
    auto* cell = static_cast<LuaCell*>(lua_newuserdata(L, sizeof(LuaCell)));
    cell->object = object;
    cell->cls = cls;
    cell->check = reinterpret_cast<uintptr_t>(cls) ^ kMark;
    if (object != nullptr) Track(L, -1, object);
    return cell;
}

void* CastUp(const LuaCell* cell, const ScriptClass* want) {
    void* object = cell->object;
    for (const ScriptClass* cls = cell->cls; cls != nullptr; cls = cls->base) {
        if (cls == want) return object;
        // A step up may shift the address, so the pointer is converted along with the class: a
        // LuaObject cell asked for as GameObject misses once, goes through toBase, then matches.
        if (object != nullptr && cls->toBase != nullptr) object = cls->toBase(object);
    }
    return nullptr;
}

void Forget(lua_State* L, const void* object) {
    auto found = Watched().find(object);
    if (found == Watched().end() || L == nullptr) return;
    Watched().erase(found);
    if (!lua_checkstack(L, 6)) return;
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kCellsKey);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, const_cast<void*>(object));
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                LuaCell* cell = At(L, -1);
                if (cell != nullptr && cell->object == object) cell->object = nullptr;
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        // The list must go with the object: a new object at this address has to start with an
        // empty one.
        lua_pushlightuserdata(L, const_cast<void*>(object));
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
}

void* FindLive(lua_State* L, const void* address, const ScriptClass* want) {
    if (L == nullptr || address == nullptr || Watched().count(address) == 0 || !lua_checkstack(L, 6)) return nullptr;
    const int top = lua_gettop(L);
    void* found = nullptr;
    lua_getfield(L, LUA_REGISTRYINDEX, kCellsKey);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, const_cast<void*>(address));
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            // found is tested before lua_next, so a hit leaves a key on the stack; lua_settop
            // removes it.
            while (found == nullptr && lua_next(L, -2) != 0) {
                LuaCell* cell = At(L, -1);
                // A refused cast does not end the search, since another cell at this address may
                // have a different class.
                if (cell != nullptr && cell->object == address) found = Cast(cell, want);
                lua_pop(L, 1);
            }
        }
    }
    lua_settop(L, top);
    return found;
}

void Listen() {
    // Without it, handles would outlive their objects: say so loudly.
    if (!objectwatch::AddListener(&EngineGone)) LogTagged("Listen", "The object watch list is full");
}

// Afterwards Forget and FindLive return early until Track lists an address again.
void Reset() { Watched().clear(); }

}  // namespace LuaCells
