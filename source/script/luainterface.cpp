#include "script/luainterface.h"

#include "core/app/gamebase.h"
#include "core/console.h"
#include "core/orvik.h"
#include "script/adapterowner.h"
#include "script/api/registration.h"
#include "script/api/scriptmade.h"
#include "script/luacaller.h"
#include "script/luacell.h"
#include "script/luamemory.h"
#include "script/luaprelude.h"
#include "script/quitstop.h"
#include "script/scripterrors.h"

namespace {

orvik::outstream out;

std::string TopText(lua_State* L) { return LuaManager::ToText(L, -1); }

// Runs a fixed chunk protected; its own text is its chunk name, and its errors
// are not reported since the text never changes.
void RunFixedChunk(lua_State* L, const char* chunk) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk) == 0) LuaMemory::ProtectedCall(L, 0, 0, 0);
    lua_settop(L, top);
}

}  // namespace

LuaInterface* LuaInterface::Instance() {
    // The console must outlive the facade: its destructor may still log.
    Console::GetInstance(false);
    static LuaInterface instance;
    return &instance;
}

// A state still open here means the process is ending without the application's
// close: the registries its collectors reach may be gone already, so it is left to
// the system rather than closed over them.
LuaInterface::~LuaInterface() = default;

void LuaInterface::Startup() {
    if (luaState != nullptr) return;
    luaState = LuaMemory::NewState();
    if (luaState == nullptr) {
        out << "Cannot start lua\n";
        return;
    }
    Game::startFlags |= StartFlag::Lua;
    LuaManager::ForgetReports();
    OV_LOG("Lua started.");
    LuaManager::L = luaState;
    luaL_openlibs(luaState);
    quitstop::Install(luaState);
    OV_LOG("Register classes...");
    RegisterClasses();

    // The main script is a plain file beside the program, not an archive entry.
    const int top = lua_gettop(luaState);
    LuaManager::lastCalled = "lua/main.lua";
    if (luaL_loadfile(luaState, "lua/main.lua") != 0 || LuaMemory::ProtectedCall(luaState, 0, LUA_MULTRET, 0) != 0)
        out << ("Lua error: " + TopText(luaState) + "\n");
    lua_settop(luaState, top);
    out << "[lua] Lua started!\n";
}

void LuaInterface::RegisterClasses() {
    lua_State* L = luaState;
    lua_newtable(L);
    lua_setglobal(L, "__REFS");
    RunFixedChunk(L, LuaPrelude::kPrelude);
    LuaCaller::RememberFieldCaller(L);
    // A class comes before every binding that takes or gives its objects.
    ScriptApi::RegisterStopwatch(L);
    ScriptApi::RegisterTimer(L);
    ScriptApi::RegisterSound(L);
    ScriptApi::RegisterColorReplacer(L);
    ScriptApi::RegisterText(L);
    ScriptApi::RegisterSprite(L);
    ScriptApi::RegisterCustomFont(L);
    ScriptApi::RegisterLuaObject(L);
    ScriptApi::RegisterLuaGameState(L);
    ScriptApi::RegisterGameObject(L);
    ScriptApi::RegisterConsoleTable(L);
    ScriptApi::RegisterCollisionTable(L);
    ScriptApi::RegisterCameraTable(L);
    ScriptApi::RegisterInputTable(L);
    ScriptApi::RegisterRenderTable(L);
    ScriptApi::RegisterScreenTable(L);
    ScriptApi::RegisterLuaUiClass(L);
    ScriptApi::RegisterUiTable(L);
    ScriptApi::RegisterSoundTable(L);
    ScriptApi::RegisterLuaUiMethods(L);
}

void LuaInterface::Update(float dt) {
    while (!timers.empty()) {
        bool expired = false;
        // From the last entry down; after an expiry the walk starts again from the end.
        for (size_t i = timers.size(); i-- > 0;) {
            timers[i].remaining -= dt;
            if (timers[i].remaining > 0) continue;
            const std::string name = timers[i].scriptName;
            RunTimer(name);
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
            expired = true;
            break;
        }
        if (!expired) return;
    }
}

std::string LuaInterface::KeyOf(const std::string& name) {
    const unsigned int id = scriptIds[name];
    if (id == 0 || name.empty()) return std::string();
    return scriptKeys[static_cast<int>(id)];
}

bool LuaInterface::PushScriptField(const std::string& key, const char* field) {
    // Raw reads: this runs outside any protected call, where a metamethod's error would abort.
    lua_pushstring(luaState, "SCRIPTS");
    lua_rawget(luaState, LUA_GLOBALSINDEX);
    if (!lua_istable(luaState, -1)) {
        lua_pop(luaState, 1);
        return false;
    }
    lua_pushstring(luaState, key.c_str());
    lua_rawget(luaState, -2);
    if (!lua_istable(luaState, -1)) {
        lua_pop(luaState, 2);
        return false;
    }
    lua_pushstring(luaState, field);
    lua_rawget(luaState, -2);
    // Only the field stays: the stack does not grow with every call.
    lua_replace(luaState, -3);
    lua_pop(luaState, 1);
    return true;
}

bool LuaInterface::RunTimer(std::string name) {
    if (luaState == nullptr) return false;
    const std::string key = KeyOf(name);
    if (key.empty()) return false;
    const int top = lua_gettop(luaState);
    if (!PushScriptField(key, "timer")) return false;
    lua_pushnumber(luaState, 1);
    const bool ran = ScriptErrors::NotedCall(luaState, 1, 0) == 0;
    if (!ran) ScriptErrors::LogBounded("[Lua error] ", TopText(luaState), "timer " + key);
    lua_settop(luaState, top);
    return ran;
}

void LuaInterface::Close() {
    lua_State* L = luaState;
    if (L == nullptr) return;
    out << "Called lua close.\n";
    RunFixedChunk(L, LuaPrelude::kRelease);

    OV_LOG("Closing function references");
    AdapterOwner::Release();

    // Each class's sweep deletes what scripts still own, and empties the handles
    // that name it, so the collection hooks run by lua_close find nothing to free.
    OV_LOG("Closing saved object references");
    for (auto& sweep : LuaManager::eraseLambdas) sweep();
    LuaManager::eraseLambdas.clear();
    ScriptMade::FreeAll(L);

    OV_LOG("Closing lua remains.");
    LuaMemory::CloseState(L);
    luaState = nullptr;
    LuaManager::L = nullptr;
    LuaCells::Reset();
    OV_LOG("Lua is closed.");
}

void LuaInterface::InsertInt(int value) {
    if (luaState == nullptr) return;
    lua_pushnumber(luaState, value);
    ++argCount;
}

void LuaInterface::InsertFloat(float value) {
    if (luaState == nullptr) return;
    lua_pushnumber(luaState, value);
    ++argCount;
}

void LuaInterface::InsertPointer(void* value) {
    if (luaState == nullptr) return;
    lua_pushlightuserdata(luaState, value);
    ++argCount;
}

bool LuaInterface::Call() {
    if (luaState == nullptr || lua_gettop(luaState) < argCount + 1) {
        argCount = 0;
        return false;
    }
    const int nargs = argCount;
    argCount = 0;
    if (ScriptErrors::NotedCall(luaState, nargs, 1) != 0) {
        ScriptErrors::LogBounded("-- ", TopText(luaState), "Call");
        lua_pop(luaState, 1);
        return false;
    }
    const lua_Number result = lua_tonumber(luaState, -1);
    lua_pop(luaState, 1);
    return result >= 1;
}

bool LuaInterface::LoadPrepare(std::string name) { return LoadPrepareC(std::move(name), "code"); }

bool LuaInterface::LoadPrepareC(std::string name, std::string field) {
    if (luaState == nullptr) return false;
    const std::string key = KeyOf(name);
    return !key.empty() && PushScriptField(key, field.c_str());
}

bool LuaInterface::RunScript(std::string name) {
    if (luaState == nullptr) return false;
    const std::string key = KeyOf(name);
    if (key.empty()) return false;
    const int top = lua_gettop(luaState);
    if (PushScriptField(key, "code")) {
        lua_pushnumber(luaState, 1);
        LuaMemory::ProtectedCall(luaState, 1, 0, 0);
    }
    lua_settop(luaState, top);
    return true;
}

bool LuaInterface::CallScript(std::string path, std::string function) {
    if (luaState == nullptr) return false;
    const int top = lua_gettop(luaState);
    const std::string event = "CallScript " + path + "\n" + function;
    auto fail = [&](const std::string& message) {
        // The file runs anew each call, its functions new closures: the line is the place.
        ScriptErrors::LogBounded("Lua error: ", message, event, ScriptErrors::Place::Line);
        lua_settop(luaState, top);
        return false;
    };
    if (luaL_loadfile(luaState, path.c_str()) != 0 || ScriptErrors::NotedCall(luaState, 0, LUA_MULTRET) != 0)
        return fail(TopText(luaState));
    lua_settop(luaState, top);
    if (function.empty()) return true;
    lua_getglobal(luaState, function.c_str());
    if (!lua_isfunction(luaState, -1)) return fail(function + " in file " + path + " is not a function");
    if (ScriptErrors::NotedCall(luaState, 0, LUA_MULTRET) != 0) return fail(TopText(luaState));
    const bool answer = lua_gettop(luaState) > top && lua_tointeger(luaState, -1) != 0;
    lua_settop(luaState, top);
    return answer;
}

bool LuaInterface::GetGlobal(std::string name) {
    if (luaState == nullptr) return false;
    lua_getglobal(luaState, name.c_str());
    return !lua_isnil(luaState, -1);
}

bool LuaInterface::GetMember(std::string key) {
    if (luaState == nullptr) return false;
    // Raw: indexing outside a protected call must not run a script's metamethods.
    if (lua_istable(luaState, -1)) {
        lua_pushstring(luaState, key.c_str());
        lua_rawget(luaState, -2);
    } else {
        lua_pushnil(luaState);
    }
    return !lua_isnil(luaState, -1);
}

bool LuaInterface::GetMember(int key) {
    if (luaState == nullptr) return false;
    if (lua_istable(luaState, -1)) {
        lua_pushnumber(luaState, key);
        lua_rawget(luaState, -2);
    } else {
        lua_pushnil(luaState);
    }
    return !lua_isnil(luaState, -1);
}

bool LuaInterface::CallClear() {
    OV_LOG("Cleaning");
    OV_LOG("Clear");
    return true;
}
