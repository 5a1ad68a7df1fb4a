#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "objects/gameobject.h"
#include "script/adapterowner.h"
#include "script/luakeys.h"
#include "script/luamanager.h"
#include "script/makeluaobject.h"
#include "script/pendingerror.h"
#include "script/quitstop.h"

// The crossings between the engine and its scripts: the two C closures every
// bound function is entered through, and the engine's calls into scripts.
class LuaCaller {
    // What a raw walk of "__REFS"[state][object][event] found.
    enum class Lookup { Found, Missing, Unsure };
    // The same from the start, the global caller first: no caller at all (logged
    // once); missing; found (the field and its instance pushed, in call order);
    // or unsure, where only the caller can tell (nothing pushed).
    enum class Walk { NoCaller, Missing, Found, Unsure };

public:
    using Adapter = std::function<int(lua_State*)>;

    // A method closure: argument 1 is the instance the method was called on. The
    // adapter runs only when that instance carries an engine object cell.
    template <int N>
    static int Base(lua_State* L) {
        if (quitstop::StopBoundCall()) return quitstop::Raise(L);
        Adapter* adapter = AdapterOf(L, N);
        if (adapter == nullptr) return NullClosure(L, N, "Base");
        bool raw = false;
        if (PushFirstSelf(L, N, raw) == LUA_TUSERDATA) {
            selfReadRaw = raw;
            Run(L, *adapter);
            selfReadRaw = false;
            if (PendingError::Has()) return PendingError::Raise(L);
        } else {
            LogTagged("Base", "[LuaCaller][LUA]could not call function because of an deleted reference[addr %d] %d -> %s",
                      CellNumber(L, N), 1, LuaManager::lastCalled.c_str());
        }
        if (lua_gettop(L) == 0) lua_pushnil(L);
        return 1;
    }

    // A class's own collection entry (its "__gc"). Called as a method it is one; on a
    // collected cell, which holds no "__self", there is nothing to call it on, and the
    // collection is not a deleted reference worth a line.
    static int Collect(lua_State* L) {
        if (lua_type(L, 1) == LUA_TUSERDATA) return 0;
        return Base<1>(L);
    }

    // Pushes the name "__self": the kept string of the running method closure (its
    // third upvalue) when it has one, else the interned text.
    static void PushSelfName(lua_State* L) {
        if (lua_type(L, lua_upvalueindex(kSelfNameUpvalue)) == LUA_TSTRING)
            lua_pushvalue(L, lua_upvalueindex(kSelfNameUpvalue));
        else
            lua_pushlstring(L, "__self", 6);
    }
    // Method closures made by the binders carry: the adapter cell, the argument
    // anchor and the kept name "__self".
    static constexpr int kSelfNameUpvalue = 3;

    // Whether the "__self" that Base pushed for the adapter it now runs was slot 1's
    // own field, which a raw read would find again. Taking it clears it, so it
    // only ever speaks of the call just entered.
    static bool TakeSelfReadRaw() {
        const bool raw = selfReadRaw;
        selfReadRaw = false;
        return raw;
    }

    // A constructor, table function or global function closure.
    template <int N>
    static int BaseEmpty(lua_State* L) {
        if (L == nullptr) return 0;
        if (quitstop::StopBoundCall()) return quitstop::Raise(L);
        Adapter* adapter = AdapterOf(L, N);
        if (adapter == nullptr) return NullClosure(L, N, "BaseEmpty");
        selfReadRaw = false;
        Run(L, *adapter);
        if (PendingError::Has()) return PendingError::Raise(L);
        if (lua_gettop(L) == 0) lua_pushnil(L);
        return 1;
    }

    // Marks the global "CallFromField" now defined as the prelude's own, which
    // events may then run as the same steps in C while scripts leave it alone.
    static void RememberFieldCaller(lua_State* L);

    // Compiles a script file and leaves the chunk on the stack.
    static bool LoadFile(lua_State* L, std::string path);

    // Pushes the prelude function of that name, read raw: the engine's reads run
    // outside protected calls, where a script's raising __index on _G would abort.
    // A missing one pushes nothing and is logged, once until it is back.
    static bool PushPreludeFunction(lua_State* L, const char* name);

    // Calls the global script function of that name; the truth of its one result.
    template <class... Args>
    static bool CallGlobalField(lua_State* L, std::string name, Args... args) {
        if (L == nullptr || !lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 4)) return false;
        if (!PushGlobalFunction(L, name.c_str())) return false;
        LuaManager::lastCalled = name;
        (PushArgument(L, args), ...);
        return Answer(L, static_cast<int>(sizeof...(Args)));
    }

    // Raises the event on the script instance of `object` in the table of `state`
    // through the prelude's "CallFromField"; the truth of its one result.
    template <class... Args>
    static bool CallField(const void* state, const void* object, std::string event, Args... args) {
        lua_State* L = LuaManager::L;
        if (L == nullptr || !lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 24)) return false;
        if (!PushEventCaller(L)) return false;
        LuaManager::lastCalled = event;
        PushIds(L, state, object);
        lua_pushstring(L, event.c_str());
        lua_remove(L, -5);
        (PushArgument(L, args), ...);
        return Raise(L, static_cast<int>(sizeof...(Args)));
    }
    // The same for an event named by a literal: its name is the state's kept string.
    template <class... Args>
    static bool CallField(const void* state, const void* object, const char* event, Args... args) {
        lua_State* L = LuaManager::L;
        if (L == nullptr || !lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 24)) return false;
        // Numbers and flags are made without a side effect, so the walk may come
        // before them; an object argument may file an instance the walk would see.
        if constexpr ((std::is_arithmetic_v<Args> && ...)) {
            switch (WalkToEvent(L, state, object, event)) {
                case Walk::NoCaller:
                    return false;
                case Walk::Missing:
                    LuaManager::lastCalled = event;
                    return false;
                case Walk::Found:
                    LuaManager::lastCalled = event;
                    (PushArgument(L, args), ...);
                    return Answer(L, 1 + static_cast<int>(sizeof...(Args)));
                case Walk::Unsure:
                    break;
            }
        }
        if (!PushEventCaller(L)) return false;
        LuaManager::lastCalled = event;
        PushIds(L, state, object);
        LuaKeys::PushName(L, lua_gettop(L) - 3, event);
        // The kept table goes before any argument is made: a maker reads slot 1.
        lua_remove(L, -5);
        (PushArgument(L, args), ...);
        return Raise(L, static_cast<int>(sizeof...(Args)));
    }

    // One object's events raised one after another with no script code run
    // between them (the update pass's liveness, then its update): the walk to the
    // instance is made once. A raise that runs script code ends the reuse, and the
    // later ones go the whole way again. Numbers and flags only.
    class EventWalk {
    public:
        EventWalk(const void* state, const void* object);
        ~EventWalk();
        EventWalk(const EventWalk&) = delete;
        EventWalk& operator=(const EventWalk&) = delete;

        // As CallField(state, object, the key's text, args...); the name kept in
        // LuaManager::lastCalled is the key's own text.
        template <class... Args>
            requires(std::is_arithmetic_v<Args> && ...)
        bool Raise(LuaKeys::Key event, Args... args) {
            switch (Field(event)) {
                case Walk::Found:
                    LuaManager::lastCalled.Keep(LuaKeys::Text(event));
                    (PushArgument(L, args), ...);
                    // The answer stays on the stack until the walk drops what it pushed.
                    return Pcall(L, 1 + static_cast<int>(sizeof...(Args)), 1, noter) && lua_toboolean(L, -1) != 0;
                case Walk::Missing:
                    LuaManager::lastCalled.Keep(LuaKeys::Text(event));
                    return false;
                case Walk::NoCaller:
                    return false;
                case Walk::Unsure:
                    break;
            }
            Drop();
            return CallField(state, object, LuaKeys::Text(event), args...);
        }

    private:
        // Found: the field and the instance pushed, ready for the call.
        Walk Field(LuaKeys::Key event);
        void Drop();

        // The instance of `object`, read raw as the prelude would; its slot.
        Lookup FindInstance();

        lua_State* L;
        const void* state;
        const void* object;
        int base = 0;
        // The slots of the kept table and of the instance.
        int keys = 0;
        int instance = 0;
        // The pass's error handler, or 0.
        int noter = 0;
        Walk reached = Walk::Unsure;
    };

    // What an ordinary read of the kept name `key` finds past a table's own fields
    // through the metatable at `meta` (an absolute index), `keys` being the kept
    // table's slot: 1 with the value found pushed; 0 when nothing is found, -1 when
    // only the read itself can tell (an __index function on the way), nothing pushed.
    static int PushInheritedField(lua_State* L, int keys, int meta, LuaKeys::Key key);

    static void PushArgument(lua_State* L, bool value) { lua_pushboolean(L, value); }
    template <class N>
        requires std::is_arithmetic_v<N>
    static void PushArgument(lua_State* L, N value) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
    }
    static void PushArgument(lua_State* L, const std::string& value) { lua_pushstring(L, value.c_str()); }
    static void PushArgument(lua_State* L, const char* value) { lua_pushstring(L, value); }
    static void PushArgument(lua_State* L, const GenericPoint<float>& value);
    static void PushArgument(lua_State* L, GameObject* value);

private:
    // Pushes the state's kept table and above it the function that raises events:
    // the global "CallFromField", or the C steps in its place while it is the
    // prelude's own. Nothing is pushed when the global is no function.
    static bool PushEventCaller(lua_State* L);
    static bool Pcall(lua_State* L, int nargs, int nresults, int errfunc) {
        return LuaManager::Pcall(L, nargs, nresults, errfunc);
    }
    static void PushIds(lua_State* L, const void* state, const void* object) {
        lua_pushnumber(L, LuaManager::IdOf(state));
        lua_pushnumber(L, LuaManager::IdOf(object));
    }
    static Walk StartWalk(lua_State* L);
    static Walk WalkToEvent(lua_State* L, const void* state, const void* object, const char* event);
    static Lookup FindEventField(lua_State* L, int keys, int ids);
    static Lookup InstanceOf(lua_State* L, int keys, int stateId, int objectId);
    static Lookup InstanceFound(lua_State* L);
    static Lookup FieldOf(lua_State* L, int keys, int table, int name, LuaKeys::Key key);
    // Runs the event whose caller, ids, name and `extra` arguments lie on top.
    static bool Raise(lua_State* L, int extra);
    static int FieldCaller(lua_State* L);
    // The live adapter of the closure's cell, or null.
    static Adapter* AdapterOf(lua_State* L, int upvalue) {
        // Null for anything but a userdata; a light one has no size and names nothing.
        void* block = lua_touserdata(L, lua_upvalueindex(upvalue));
        if (block == nullptr) return nullptr;
        const size_t size = lua_objlen(L, lua_upvalueindex(upvalue));
        Adapter* adapter = nullptr;
        if (size == sizeof(AdapterOwner::Cell))
            adapter = AdapterOwner::Find(block, size);
        else if (size >= sizeof(Adapter*))
            adapter = *static_cast<Adapter**>(block);  // a callable its binder keeps for the process
        return adapter != nullptr && *adapter ? adapter : nullptr;
    }
    static int CellNumber(lua_State* L, int upvalue);
    static int NullClosure(lua_State* L, int upvalue, const char* method);
    // Pushes slot 1's "__self" as an ordinary read finds it and gives its type;
    // `raw` tells whether it was the table's own field.
    static int PushFirstSelf(lua_State* L, int cellUpvalue, bool& raw) {
        const int kind = lua_type(L, 1);
        // The table's own field is what the ordinary read gives. Without a kept name
        // the key is nil, which no table holds: the slow way then tells.
        if (kind == LUA_TTABLE) {
            lua_pushvalue(L, lua_upvalueindex(cellUpvalue + 2));
            lua_rawget(L, 1);
            const int found = lua_type(L, -1);
            if (found != LUA_TNIL) {
                raw = true;
                return found;
            }
            lua_pop(L, 1);
        }
        raw = false;
        return PushSelfThroughMetatables(L, cellUpvalue, kind);
    }
    static int PushSelfThroughMetatables(lua_State* L, int cellUpvalue, int kind);
    static inline bool selfReadRaw = false;
    static void Run(lua_State* L, Adapter& adapter);
    static bool PushGlobalFunction(lua_State* L, const char* name);
    static bool Answer(lua_State* L, int nargs);
};
