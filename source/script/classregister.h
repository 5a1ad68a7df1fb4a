#pragma once

// Exposes engine classes to scripts.
//
// Who deletes an object a script holds. Each handle (a "__self" cell) counts once
// in LuaReferenceCounter<T> and Own once more; a cell's __gc and obj:destroy() each
// release one, and they delete only an owned object whose count reaches 0.
//
//   how it reaches a script                owner     deleted by
//   constructor whose factory is           script    obj:destroy() (which also drops the "__REFS" entry) and
//     ScriptOwned (Own), or an empty                 the last cell's __gc; without destroy, the class's Sweep
//     factory: Timer, Sprite, Text ...               in LuaInterface::Close
//   constructor whose factory is           handed    ScriptMade::FreeAll in Close, unless claimed before
//     ScriptMade::Record: Sound,           over      (LuaGameState:Setup, a LuaUi added to a window list or a
//     CustomFont, LuaGameState, LuaUi      or freed  mother): its new owner deletes it then. Never __gc/destroy
//   constructor that spawns into the       engine    its pools (LuaObject:Destroy only kills: the slot is
//     state's pools: LuaObject(x, y)                 reused, not deleted)
//   handed by the engine (MakeLuaObject:   engine    its owner (pools, a state ending, a window list)
//     results, event arguments; RegisterObject)
//
// Own runs only in script factories and nothing disowns: the engine never hands over
// an object it made. ~GameObject, ~UIBase and ~GenericState report through objectwatch
// and LuaCells::Forget empties their cells. ClearInstances(state) drops that state's
// "__REFS" table and collects, so only __gc runs.
//
// Registration, once per class, class before its methods and before any binding
// that takes or gives its objects:
//
//   ClassRegister<Timer>::RegisterClassOutside(
//       L, "Timer", [](lua_State*) { return ScriptApi::ScriptOwned(new Timer()); }, nullptr);
//   ClassRegister<Timer>::RegisterClassMethod(L, "Timer", "SetDuration", &Timer::SetDuration);
//   ClassRegister<Timer>::RegisterClassMethod(L, "Timer", "Get", &Timer::Get);
//
//   // LiveObjectAt: GameObject*(uintptr_t), the live object at an address or null.
//   ClassRegister<GameObject>::RegisterClassVirtual(
//       L, "GameObject", ClassRegister<GameObject>::CheckedAddressFactory(&LiveObjectAt), nullptr);
//
//   ScriptApi::NewGlobalTable(L, "g_console");
//   GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_console", "Print", [](std::string s) { ... });
//   LambdaRegister(L, "isPlayer", [](GameObject* o) { return ...; });
//
// LuaInterface::Close then: __REFS = nil and a full collection, AdapterOwner::Release(),
// every class's Sweep (LuaManager::eraseLambdas), ScriptMade::FreeAll, lua_close,
// LuaCells::Reset().

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <type_traits>

#include "script/adapterowner.h"
#include "script/functionregister.h"
#include "script/internalregister.h"
#include "script/luacaller.h"
#include "script/luarefs.h"
#include "script/mastergc.h"
#include "script/pendingerror.h"
#include "script/resultpusher.h"

namespace class_detail {
inline constexpr const char* kNullReference = "[LUA] on RegisterObject, null reference.";
// "bad argument #1 to '<function>' (table expected, got <type>)", Lua's own form.
std::string TableExpected(lua_State* L, const std::string& function);
// The line for a state without a table in "__REFS".
std::string NoStateTable();
void WarnMissingClass(const std::string& className, const std::string& method);
// The address that the number on top gives (the number is popped); 0 when the
// top is no number or no whole, positive one below 2^64.
uintptr_t PopAddress(lua_State* L);
}  // namespace class_detail

template <class T>
class ClassRegister {
public:
    // Makes a new T for a script constructor, reading (and popping) its arguments;
    // empty: default construction.
    using Factory = std::function<T*(lua_State*)>;
    // Finds the live object at an address among the objects the engine knows.
    using LiveLookup = std::function<T*(uintptr_t)>;

    // A class whose objects scripts may own: class table with __call, __gc, destroy,
    // and a shutdown sweep of the objects the script side still owns. `gc`: a
    // collector override that its caller keeps for the whole process, or null.
    static void RegisterClassOutside(lua_State* L, std::string name, Factory factory, AdapterOwner::Adapter* gc) {
        Register(L, name, std::move(factory));
        LuaManager::eraseLambdas.push_back([] { LuaReferenceCounter<T>::Get().Sweep(LuaManager::L); });
        PushGlobal(L, name);
        lua_pushstring(L, "__gc");
        if (gc != nullptr && *gc) {
            PushBareCell(L, gc);
            lua_pushcclosure(L, &LuaCaller::Collect, 1);
        } else {
            lua_pushcfunction(L, &MasterGC::GC<T>);
        }
        lua_rawset(L, -3);
        lua_pushstring(L, "destroy");
        lua_pushcfunction(L, &MasterGC::Destroy<T>);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }

    // A class the engine always owns: scripts only wrap its objects (no __gc, no destroy).
    static void RegisterClassVirtual(lua_State* L, std::string name, Factory factory, AdapterOwner::Adapter*) {
        Register(L, name, std::move(factory));
    }

    // Hands an object the engine holds to scripts: counts it and leaves its new
    // instance table on top (metatable: slot 1, which must be a table when
    // `checkArg1`). On failure the running bound function raises the error once it
    // returns and nothing is counted; false then.
    static bool RegisterObject(lua_State* L, std::string name, T* object, bool checkArg1) {
        if (object == nullptr) {
            PendingError::Set(class_detail::kNullReference);
            return false;
        }
        if (checkArg1 && !lua_istable(L, 1)) {
            PendingError::Set(class_detail::TableExpected(L, LuaManager::lastCalled.str()));
            return false;
        }
        return Wrap(L, object, name);
    }

    // Stores a new data proxy of the object (index/newindex as its metamethods) in
    // the table at -2 under the key at -1; pops the key.
    static void MakeTypeObserver(lua_State* L, T* object, lua_CFunction index, lua_CFunction newindex) {
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "__self");
        LuaCells::Push(L, object, ScriptClassOf<T>());
        lua_rawset(L, -3);
        lua_createtable(L, 0, 2);
        lua_pushstring(L, "__index");
        lua_pushcfunction(L, index);
        lua_rawset(L, -3);
        lua_pushstring(L, "__newindex");
        lua_pushcfunction(L, newindex);
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
        lua_rawset(L, -3);
    }

    // Binds a member of T (or of a base C of T) as method `methodName` of the class
    // table `className`. A missing class table is reported and nothing is bound.
    template <class R, class C, class... Args>
    static void RegisterClassMethod(lua_State* L, std::string className, std::string methodName,
                                    R (C::*member)(Args...)) {
        BindMethod<R, C, Args...>(L, className, std::move(methodName), member);
    }
    template <class R, class C, class... Args>
    static void RegisterClassMethod(lua_State* L, std::string className, std::string methodName,
                                    R (C::*member)(Args...) const) {
        BindMethod<R, C, Args...>(L, className, std::move(methodName), member);
    }
    template <class R, class C, class... Args>
    static void RegisterClassMethod(lua_State* L, std::string className, std::string methodName,
                                    R (C::*member)(Args...) noexcept) {
        BindMethod<R, C, Args...>(L, className, std::move(methodName), member);
    }
    template <class R, class C, class... Args>
    static void RegisterClassMethod(lua_State* L, std::string className, std::string methodName,
                                    R (C::*member)(Args...) const noexcept) {
        BindMethod<R, C, Args...>(L, className, std::move(methodName), member);
    }

    // A factory for wrapping an existing object by its address (the number on top):
    // only an address that names a live T is accepted, either one a script handle
    // still holds or one `lookup` finds; anything else gives null.
    static Factory CheckedAddressFactory(LiveLookup lookup = {}) {
        return [lookup = std::move(lookup)](lua_State* L) -> T* {
            const uintptr_t address = class_detail::PopAddress(L);
            if (address == 0) return nullptr;
            T* held = LuaCells::FindLive<T>(L, reinterpret_cast<const void*>(address));
            if (held != nullptr) return held;
            return lookup ? lookup(address) : nullptr;
        };
    }

private:
    // The constructor closures of T, one per registration: each class table
    // constructs with its own name and factory. They live for the process.
    static AdapterOwner::Adapter* NewConstructor(const std::string& name, Factory factory) {
        static std::list<AdapterOwner::Adapter> constructors;
        constructors.emplace_back(
            [name, factory = std::move(factory)](lua_State* state) { return Construct(state, name, factory); });
        return &constructors.back();
    }

    static void Register(lua_State* L, const std::string& name, Factory factory) {
        const int top = lua_gettop(L);
        lua_newtable(L);
        const int classTable = lua_gettop(L);
        lua_pushstring(L, name.c_str());
        lua_pushvalue(L, classTable);
        lua_rawset(L, LUA_GLOBALSINDEX);
        lua_createtable(L, 0, 1);
        const int classMeta = lua_gettop(L);
        ScriptNameOf<T>() = name;
        lua_pushstring(L, "__call");
        PushBareCell(L, NewConstructor(name, std::move(factory)));
        lua_pushcclosure(L, &LuaCaller::BaseEmpty<1>, 1);
        lua_rawset(L, classMeta);
        lua_setmetatable(L, classTable);
        luaL_newmetatable(L, name.c_str());
        lua_pushstring(L, "__metatable");
        lua_pushvalue(L, classTable);
        lua_rawset(L, -3);
        lua_pushstring(L, "__index");
        lua_pushvalue(L, classTable);
        lua_rawset(L, -3);
        lua_settop(L, top);
    }

    // A cell naming a callable that its owner keeps for the whole process.
    static void PushBareCell(lua_State* L, AdapterOwner::Adapter* callable) {
        auto** cell = static_cast<AdapterOwner::Adapter**>(lua_newuserdata(L, sizeof(AdapterOwner::Adapter*)));
        *cell = callable;
    }

    static void PushGlobal(lua_State* L, const std::string& name) {
        lua_pushstring(L, name.c_str());
        lua_rawget(L, LUA_GLOBALSINDEX);
    }

    // A script called the class table: slot 1 is the class table, the
    // constructor's arguments follow.
    static int Construct(lua_State* L, const std::string& name, const Factory& factory) {
        // Checked before anything is made, so a refused call allocates nothing.
        if (!lua_istable(L, 1)) {
            PendingError::Set(class_detail::TableExpected(L, name));
            return 0;
        }
        if (!HasStateTable(L)) {
            PendingError::Set(class_detail::NoStateTable());
            return 0;
        }
        T* object = nullptr;
        if (factory) {
            object = factory(L);
        } else if constexpr (std::is_default_constructible_v<T> && !std::is_same_v<T, GameObject>) {
            // Nothing but the script side ever holds a default-made object: it owns it.
            object = new T();
            LuaReferenceCounter<T>::Get().Own(object);
        }
        if (object == nullptr) {
            if constexpr (std::is_same_v<T, GameObject> || !std::is_default_constructible_v<T>) {
                PendingError::Set(class_detail::kNullReference);
                return 0;
            }
            lua_pushnil(L);
            return 1;
        }
        Wrap(L, object, name);
        return 1;
    }

    static bool HasStateTable(lua_State* L) {
        if (!LuaRefs::PushStateTable(L, LuaManager::CurrentStateId())) return false;
        lua_pop(L, 1);
        return true;
    }

    // Counts the reference, builds the instance (metatable: slot 1, whose __index
    // becomes itself; the class's registered metatable when slot 1 is no table),
    // files it and leaves it on top.
    static bool Wrap(lua_State* L, T* object, const std::string& name) {
        if (!lua_checkstack(L, 12) || !HasStateTable(L)) {
            PendingError::Set(class_detail::NoStateTable());
            return false;
        }
        LuaReferenceCounter<T>::Get().Count(object);
        const bool classAtOne = lua_gettop(L) >= 1 && lua_istable(L, 1);
        LuaInstance<T>::Push(L, object, name, classAtOne ? 1 : 0);
        if (classAtOne) {
            lua_pushstring(L, "__index");
            lua_pushvalue(L, 1);
            lua_rawset(L, 1);
        }
        LuaInstance<T>::File(L, object);
        return true;
    }

    template <class R, class C, class... Args, class Member>
    static void BindMethod(lua_State* L, const std::string& className, std::string methodName, Member member) {
        const int top = lua_gettop(L);
        PushGlobal(L, className);
        if (!lua_istable(L, -1)) {
            class_detail::WarnMissingClass(className, methodName);
            lua_settop(L, top);
            return;
        }
        internal_register<R, C, Args...>::template LambdaRegisterStack<T>(L, std::move(methodName), lua_gettop(L),
                                                                          member);
        lua_settop(L, top);
    }
};
