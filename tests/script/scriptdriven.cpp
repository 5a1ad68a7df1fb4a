/*
 * Equips a Lua session with script classes and binds C++ functions to their script names. The
 * constructor first redirects the current-state hook and registers property addresses, then makes
 * the classes, and only then binds constructors and methods into them. Script constructors go
 * through PushNew, which turns a new engine object into a counted instance, and the destructor
 * puts the old hook back.
 */
#include "scriptdriven.h"

#include "core/app/gamebase.h"
#include "script/luacaller.h"
#include "script/luagetter.h"
#include "script/makeluaobject.h"
#include "script/mastergc.h"
#include "script/typeobserver.h"
#include "support/luasession.h"

namespace {

const void* GameCurrent() { return Game::GetCurrentState(); }

// What a constructor closure does with the object its factory made: count it,
// build the instance with the class table as metatable and file it.
template <class T>
int PushNew(lua_State* L, T* object, const char* className) {
    // With no object nothing is pushed, so an assignment in the script receives nil.
    if (object == nullptr) return 0;
    LuaReferenceCounter<T>::Get().Count(object);
    lua_getglobal(L, className);
    // An absolute index still names the class table after more is pushed above it. Removing that
    // slot at the end leaves the instance as the one result.
    const int cls = lua_gettop(L);
    LuaInstance<T>::Push(L, object, className, cls);
    LuaInstance<T>::File(L, object);
    lua_remove(L, cls);
    return 1;
}

}  // namespace

ScriptDriven::ScriptDriven(testkit::LuaSession& state) : script(state), savedCurrent(LuaManager::currentState) {
    // The initializer list has already saved the old pointer, so overwriting it here loses
    // nothing.
    LuaManager::currentState = &GameCurrent;
    TypeObserver<LuaGameState, bool>::getAddr()["canClose"] = &LuaGameState::canClose;
    TypeObserver<LuaObject, int>::getAddr()["perspective"] = &LuaObject::perspective;
    TypeObserver<LuaObject, bool>::getAddr()["forceUpdate"] = &LuaObject::forceUpdate;
    TypeObserver<LuaObject, bool>::getAddr()["forceRender"] = &LuaObject::forceRender;
    // The classes must exist before the method binds below, because a name such as
    // "LuaObject.Destroy" is assigned as a field of the class table.
    script.MakeClass("LuaGameState", &MasterGC::GC<LuaGameState>, &MasterGC::Destroy<LuaGameState>);
    script.MakeClass("LuaObject", &MasterGC::GC<LuaObject>, &MasterGC::Destroy<LuaObject>);
    script.MakeClass("LuaUi", &MasterGC::GC<LuaUi>, &MasterGC::Destroy<LuaUi>);
    script.MakeClass("GameObject", nullptr, nullptr);

    Bind("NewLuaGameState", &LuaCaller::BaseEmpty<1>,
         [](lua_State* L) { return PushNew(L, new LuaGameState, "LuaGameState"); });
    Bind("NewLuaObject", &LuaCaller::BaseEmpty<1>, [](lua_State* L) {
        // Arguments are taken from the top down: for NewLuaObject(3, 4) the first read gives y =
        // 4, and the second finds x = 3 at -1 only once y is off the stack.
        const int y = GenericLuaGetter<int>::Call(L, -1, true);
        const int x = GenericLuaGetter<int>::Call(L, -1, true);
        return PushNew(L, LuaObject::Spawn(x, y), "LuaObject");
    });
    Bind("NewLuaUi", &LuaCaller::BaseEmpty<1>, [](lua_State* L) { return PushNew(L, new LuaUi, "LuaUi"); });
    Bind("AddWindow", &LuaCaller::BaseEmpty<1>, [](lua_State* L) {
        LuaUi* window = GenericLuaGetter<LuaUi*>::Call(L, -1, true);
        if (GenericState* state = Game::GetCurrentState()) state->AddWindow(window);
        return 0;
    });
    Bind("LuaGameState.Setup", &LuaCaller::Base<1>, [](lua_State* L) {
        if (LuaGameState* self = LuaManager::GetSelf<LuaGameState>(L)) self->Setup();
        lua_pushnil(L);
        return 1;
    });
    Bind("LuaObject.Destroy", &LuaCaller::Base<1>, [](lua_State* L) {
        if (LuaObject* self = LuaManager::GetSelf<LuaObject>(L)) self->Destroy();
        lua_pushnil(L);
        return 1;
    });
    Bind("LuaObject.GetPoolIndex", &LuaCaller::Base<1>, [](lua_State* L) {
        LuaObject* self = LuaManager::GetSelf<LuaObject>(L);
        lua_pushinteger(L, self != nullptr ? self->GetPoolIndex() : -2);
        return 1;
    });
    Bind("LuaUi.AddComponent", &LuaCaller::Base<1>, [](lua_State* L) {
        LuaUi* self = LuaManager::GetSelf<LuaUi>(L);
        // In ui:AddComponent(child) Lua passes ui as argument 1, so the child is argument 2.
        LuaUi* child = GenericLuaGetter<LuaUi*>::Call(L, 2, false);
        if (self != nullptr) self->AddComponent2(child);
        lua_pushnil(L);
        return 1;
    });
}

ScriptDriven::~ScriptDriven() { LuaManager::currentState = savedCurrent; }

// The session is given the function's bare address, so each one lives in its own heap block that
// stays put when the vector grows. The closure is then moved from a temporary global to its final
// name, which may be dotted.
void ScriptDriven::Bind(const std::string& name, lua_CFunction entry, std::function<int(lua_State*)> adapter) {
    adapters.push_back(std::make_unique<std::function<int(lua_State*)>>(std::move(adapter)));
    script.Bind("bound_function", adapters.back().get(), entry);
    script.Run(name + " = bound_function bound_function = nil");
}

void ScriptDriven::MakeStateTable(const void* state) {
    lua_getglobal(script.L(), "__REFS");
    lua_pushnumber(script.L(), LuaManager::IdOf(state));
    // lua_rawset takes the key and the new table off the stack, with "__REFS" below them at -3;
    // the last pop removes "__REFS" and leaves the stack as it was.
    lua_newtable(script.L());
    lua_rawset(script.L(), -3);
    lua_pop(script.L(), 1);
}

// The entries are joined before the list is replaced, so a second Take returns only what was added
// in between. A list holding a and b gives "a b".
std::string ScriptDriven::Take(const std::string& name) {
    std::string joined = script.Eval("table.concat(" + name + ", ' ')");
    script.Run(name + " = {}");
    return joined;
}
