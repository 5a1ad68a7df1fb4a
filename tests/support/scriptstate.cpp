/*
 * Builds a Lua state and publishes it through LuaManager's statics, so script code under test runs
 * against it. Chunks and expressions go through LuaManager::Pcall, while console output and
 * compile errors gather in lines. The statics, the console listener and the current-state pointer
 * are shared by the whole process, so one instance must be gone before the next is made.
 */
#include "scriptstate.h"

#include "core/console.h"
#include "script/adapterowner.h"
#include "script/luacell.h"

namespace {

const void* g_current = nullptr;
const void* CurrentForTests() { return g_current; }

// The first statement indexes __REFS, so that global must exist before this chunk runs.
// CallFromField answers false for a missing state, instance or method, but prints only for a
// missing state. MakeState carries over the master's entry for the new state, if there is one.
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

}  // namespace

ScriptState::ScriptState() {
    Console::GetInstance(false)->listener = [this](const std::string& line) {
        const std::string prefix = "[Console:Not started] ";
        lines.push_back(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line);
    };
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_newtable(L);
    lua_setglobal(L, "__REFS");
    luaL_dostring(L, kPrelude);
    LuaManager::L = L;
    LuaManager::lastCalled = "?";
    // The pointer outlives each instance, so one left by an earlier test is cleared here.
    SetCurrent(nullptr);
    LuaManager::currentState = &CurrentForTests;
}

ScriptState::~ScriptState() {
    Close();
    Console::GetInstance(false)->listener = nullptr;
}

void ScriptState::Close() {
    // Makes a second call harmless, as when the destructor follows an explicit Close.
    if (L == nullptr) return;
    if (luaL_dostring(L, "__REFS = nil collectgarbage()") != 0) lua_pop(L, 1);
    AdapterOwner::Release();
    for (auto& sweep : LuaManager::eraseLambdas) sweep();
    LuaManager::eraseLambdas.clear();
    // Finalizers that run during lua_close can still reach LuaManager::L, which is cleared only
    // afterwards.
    lua_close(L);
    L = nullptr;
    LuaManager::L = nullptr;
    LuaCells::Reset();
}

bool ScriptState::Run(const std::string& chunk, const std::string& name) {
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), name.c_str()) != 0) {
        lines.push_back("compile: " + LuaManager::ToText(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return LuaManager::Pcall(0, 0, 0);
}

std::string ScriptState::Eval(const std::string& expression) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, ("return " + expression).c_str()) != 0 || !LuaManager::Pcall(0, 1, 0)) {
        // Drops whatever the failed load or call left, so the stack is as deep as before.
        lua_settop(L, top);
        return "<error>";
    }
    std::string text = LuaManager::ToText(L, -1);
    lua_settop(L, top);
    return text;
}

void ScriptState::Bind(const std::string& name, std::function<int(lua_State*)>* adapter, lua_CFunction entry) {
    // The userdata holds just the pointer, so the adapter must live as long as Lua can call the
    // global. The entry finds it as upvalue 1.
    auto** cell = static_cast<std::function<int(lua_State*)>**>(lua_newuserdata(L, sizeof adapter));
    *cell = adapter;
    lua_pushcclosure(L, entry, 1);
    lua_setglobal(L, name.c_str());
}

void ScriptState::MakeClass(const std::string& name, lua_CFunction gc, lua_CFunction destroy) {
    lua_newtable(L);
    const int cls = lua_gettop(L);
    if (gc != nullptr) {
        lua_pushcfunction(L, gc);
        lua_setfield(L, cls, "__gc");
    }
    if (destroy != nullptr) {
        lua_pushcfunction(L, destroy);
        lua_setfield(L, cls, "destroy");
    }
    lua_pushvalue(L, cls);
    lua_setfield(L, cls, "__index");
    luaL_newmetatable(L, name.c_str());
    lua_pushvalue(L, cls);
    // Scripts asking for the metatable get the class table instead, and setmetatable refuses to
    // replace it.
    lua_setfield(L, -2, "__metatable");
    lua_pushvalue(L, cls);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_setglobal(L, name.c_str());
}

void ScriptState::SetCurrent(const void* state) { g_current = state; }
