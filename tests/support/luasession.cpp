/*
 * Gives a test a Lua state that is built by hand, started through LuaInterface or borrowed from
 * the running game. Run and Eval both go through Call, which places an error handler below the
 * chunk so that the error text lands in `lastError`. A bare session writes to LuaManager's static
 * fields and to `g_current`, so one bare session must be closed before the next begins.
 */
#include "support/luasession.h"

#include "core/console.h"
#include "script/adapterowner.h"
#include "script/luacell.h"
#include "script/luainterface.h"

namespace testkit {

namespace {

// The id that a bare session reports through LuaManager::currentState; it is shared by the
// sessions, and each bare start sets it back to null.
const void* g_current = nullptr;
const void* CurrentForTests() { return g_current; }

// The prelude's functions as the call layer relies on them.
const char* const kPrelude = R"lua(
__REFS[0] = {}
function CallFromField(state, index, str, ...)
    local refs = __REFS[state]
    if refs == nil then
        print("No such state " .. tostring(state) .. " inserted int the call of " .. tostring(str))
        return false
    end
    local instance = refs[index]
    if instance ~= nil and instance[str] ~= nil then
        return instance[str](instance, ...)
    end
    return false
end
function MakeState(state, masterState)
    __REFS[state] = {}
    if __REFS[masterState] ~= nil and __REFS[masterState][state] ~= nil then
        __REFS[state][state] = __REFS[masterState][state]
    end
end
function ClearInstances(state)
    __REFS[state] = nil
    collectgarbage()
end
)lua";

int PrintToConsole(lua_State* L) {
    std::string text;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += "\t";
        text += LuaManager::ToText(L, i);
    }
    // The text goes in as an argument, so a percent sign printed by a script is not read as a
    // format.
    LogPlain("%s", text);
    return 0;
}

// Keeps the error text for the test before LuaManager::Pcall logs and drops it.
int KeepError(lua_State* L) {
    // Upvalue 1 is the address of the session's `lastError`, which Call binds to this handler.
    auto* kept = static_cast<std::string*>(lua_touserdata(L, lua_upvalueindex(1)));
    *kept = LuaManager::ToText(L, 1);
    return 1;
}

}  // namespace

LuaSession::LuaSession(LuaStart how, const std::optional<std::string>& mainScript) : start(how) {
    if (start == LuaStart::Game) return;
    if (start == LuaStart::Engine) {
        dir.Enter();
        if (mainScript) dir.Write("lua/main.lua", *mainScript);
        LuaInterface::Instance()->Startup();
        return;
    }
    bare = luaL_newstate();
    luaL_openlibs(bare);
    // The prelude's first statement writes into "__REFS", so the table must exist before the
    // prelude runs.
    lua_newtable(bare);
    lua_setglobal(bare, "__REFS");
    luaL_dostring(bare, kPrelude);
    LuaManager::L = bare;
    LuaManager::lastCalled = "?";
    LuaManager::ForgetReports();
    SetCurrent(nullptr);
    LuaManager::currentState = &CurrentForTests;
}

LuaSession::~LuaSession() { Close(); }

lua_State* LuaSession::L() const {
    if (start == LuaStart::Game) return LuaManager::L;
    return start == LuaStart::Engine ? LuaInterface::Instance()->luaState : bare;
}

void LuaSession::Close() {
    if (start == LuaStart::Game) return;
    if (start == LuaStart::Engine) {
        LuaInterface::Instance()->Close();
        return;
    }
    // The destructor calls Close again after an explicit one; the null pointer makes that second
    // call do nothing.
    if (bare == nullptr) return;
    // Dropping the instances and collecting here runs their finalizers while the call adapters
    // still exist, so this comes before the release. A failure leaves its message on the stack,
    // hence the pop.
    if (luaL_dostring(bare, "__REFS = nil collectgarbage()") != 0) lua_pop(bare, 1);
    AdapterOwner::Release();
    for (auto& sweep : LuaManager::eraseLambdas) sweep();
    LuaManager::eraseLambdas.clear();
    lua_close(bare);
    bare = nullptr;
    LuaManager::L = nullptr;
    LuaCells::Reset();
}

bool LuaSession::Call(const std::string& chunk, const std::string& name, int results) {
    lua_State* state = L();
    if (state == nullptr) {
        lastError = "no Lua state";
        return false;
    }
    lua_pushlightuserdata(state, &lastError);
    lua_pushcclosure(state, &KeepError, 1);
    // The handler's absolute index stays valid while the chunk and its results come and go above
    // it. Cutting the stack to one below it removes the handler and everything left over it.
    const int handler = lua_gettop(state);
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), name.c_str()) != 0) {
        lastError = LuaManager::ToText(state, -1);
        lua_settop(state, handler - 1);
        return false;
    }
    lastError.clear();
    if (!LuaManager::Pcall(state, 0, results, handler)) {
        lua_settop(state, handler - 1);
        return false;
    }
    // Only the handler goes: with one result the stack holds handler, result, and the result
    // slides down into the handler's place.
    lua_remove(state, handler);
    return true;
}

bool LuaSession::Run(const std::string& chunk, const std::string& name) {
    const int top = L() != nullptr ? lua_gettop(L()) : 0;
    const bool ok = Call(chunk, name, 0);
    // Puts the stack back to its height before the call, whether the chunk succeeded or failed.
    if (L() != nullptr) lua_settop(L(), top);
    return ok;
}

std::string LuaSession::Eval(const std::string& expression) {
    lua_State* state = L();
    // The prefix turns an expression such as "1 + 1" into the chunk "return 1 + 1", which leaves
    // one value to read.
    if (state == nullptr || !Call("return " + expression, "=eval", 1)) return "<error>";
    std::string text = LuaManager::ToText(state, -1);
    lua_pop(state, 1);
    return text;
}

void LuaSession::RoutePrint() {
    if (L() == nullptr) return;
    lua_pushcfunction(L(), &PrintToConsole);
    lua_setglobal(L(), "print");
}

void LuaSession::Bind(const std::string& name, std::function<int(lua_State*)>* adapter, lua_CFunction entry) {
    // The userdata holds just the pointer, not a copy of the function, so `adapter` must outlive
    // every call of the global.
    auto** cell = static_cast<std::function<int(lua_State*)>**>(lua_newuserdata(L(), sizeof adapter));
    *cell = adapter;
    lua_pushcclosure(L(), entry, 1);
    lua_setglobal(L(), name.c_str());
}

void LuaSession::MakeClass(const std::string& name, lua_CFunction gc, lua_CFunction destroy) {
    lua_State* state = L();
    lua_newtable(state);
    const int cls = lua_gettop(state);
    if (gc != nullptr) {
        lua_pushcfunction(state, gc);
        lua_setfield(state, cls, "__gc");
    }
    if (destroy != nullptr) {
        lua_pushcfunction(state, destroy);
        lua_setfield(state, cls, "destroy");
    }
    // The class table is its own "__index", so an object that has it as metatable finds the
    // class's methods.
    lua_pushvalue(state, cls);
    lua_setfield(state, cls, "__index");
    luaL_newmetatable(state, name.c_str());
    lua_pushvalue(state, cls);
    // With this field set, getmetatable in a script returns the class table instead of the
    // registered metatable.
    lua_setfield(state, -2, "__metatable");
    lua_pushvalue(state, cls);
    lua_setfield(state, -2, "__index");
    // Takes the metatable off so that the class table is on top for lua_setglobal.
    lua_pop(state, 1);
    lua_setglobal(state, name.c_str());
}

void LuaSession::SetCurrent(const void* state) { g_current = state; }

}  // namespace testkit
