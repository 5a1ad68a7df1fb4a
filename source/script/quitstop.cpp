#include "script/quitstop.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/console.h"

namespace quitstop {
namespace {

using Clock = std::chrono::steady_clock;

// The signals so far, read by the watchdog's thread as well: a lock-free atomic is safe in a handler.
std::atomic<int> g_signals{0};
static_assert(std::atomic<int>::is_always_lock_free);
void (*g_passInt)(int) = nullptr;
void (*g_passTerm)(int) = nullptr;

extern "C" void NoteQuitSignal(int signal) {
    g_signals.fetch_add(1, std::memory_order_relaxed);
    void (*pass)(int) = signal == SIGINT ? g_passInt : g_passTerm;
    if (pass != nullptr) pass(signal);
    // SDL's handler puts itself back in place, and Windows puts the default: the next
    // signal must come here again.
    std::signal(signal, NoteQuitSignal);
}

// Only a handler that is a function is chained: an ignored signal stays ignored, and
// one left at its default still ends the program as it would have.
void Chain(int signal, void (*&pass)(int)) {
    void (*previous)(int) = std::signal(signal, NoteQuitSignal);
    if (previous == SIG_ERR) return;
    if (previous == SIG_IGN || previous == SIG_DFL || previous == NoteQuitSignal) {
        std::signal(signal, previous);
        return;
    }
    pass = previous;
}

// How often the watchdog looks at the signals: a second one ends the program within it.
constexpr auto kWatchPeriod = std::chrono::milliseconds(20);
// The last line may wait on a pipe nobody reads: the end does not wait longer for it.
constexpr auto kLastLineTime = std::chrono::milliseconds(500);

std::atomic<bool> g_quitAsked{false};

struct Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    bool standDown = false;
    std::thread thread;

    // An exit that skips the close (a failed start-up) still finds the thread here.
    ~Watchdog() { Stop(); }
    void Stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            standDown = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

Watchdog& TheWatchdog() {
    static Watchdog watchdog;
    return watchdog;
}

// Writes the line beside the main thread, which may be anywhere, then ends the process
// with no destructor run: they would run under the feet of the main thread.
[[noreturn]] void End(const std::string& line) {
    struct Written {
        std::mutex mutex;
        std::condition_variable done;
        bool written = false;
    };
    const auto written = std::make_shared<Written>();
    try {
        std::thread([line, written] {
            Console::GetInstance(false)->WriteAside(line);
            const std::lock_guard<std::mutex> lock(written->mutex);
            written->written = true;
            written->done.notify_all();
        }).detach();
        std::unique_lock<std::mutex> lock(written->mutex);
        written->done.wait_for(lock, kLastLineTime, [&written] { return written->written; });
    } catch (const std::system_error&) {
        Console::GetInstance(false)->WriteAside(line);
    }
    std::_Exit(kForcedEndStatus);
}

void Watch() {
    Watchdog& watchdog = TheWatchdog();
    std::unique_lock<std::mutex> lock(watchdog.mutex);
    bool asked = false;
    Clock::time_point askedAt;
    while (!watchdog.standDown) {
        watchdog.wake.wait_for(lock, kWatchPeriod);
        if (watchdog.standDown) return;
        const int signals = g_signals.load(std::memory_order_relaxed);
        if (signals >= 2) End("[Watchdog] A second quit signal: the program ends now, its close cut short");
        if (!asked && (signals > 0 || g_quitAsked.load())) {
            asked = true;
            askedAt = Clock::now();
        }
        if (asked && Clock::now() - askedAt >= std::chrono::seconds(kWatchdogSeconds))
            End("[Watchdog] The program has not closed " + std::to_string(kWatchdogSeconds) +
                " s after the quit: it ends now, its close cut short");
    }
}

// The engine's entries into script code, and the one the stop was last raised in.
unsigned long long g_engineCalls = 0;
bool g_raised = false;
unsigned long long g_raisedIn = 0;

// Once raised, the stop holds for the rest of that engine call.
bool Stopping() { return g_raised && g_raisedIn == g_engineCalls && Signalled(); }

// A hook a script set through debug.sethook, on its thread. Its count events are
// counted apart from the check's: `left` instructions until the next one.
struct ScriptHook {
    lua_Hook hook;
    int mask;
    int count;
    int left;
};
std::unordered_map<lua_State*, ScriptHook>& ScriptHooks() {
    static std::unordered_map<lua_State*, ScriptHook> hooks;
    return hooks;
}

int CountUntilNext(const ScriptHook& own) {
    return own.count > 0 ? std::min(own.left, kCheckInstructions) : kCheckInstructions;
}

void Check(lua_State* L, lua_Debug* event) {
    if (Signalled()) Raise(L);
    const auto found = ScriptHooks().find(L);
    if (found == ScriptHooks().end()) return;
    ScriptHook& own = found->second;
    const lua_Hook hook = own.hook;
    if (event->event != LUA_HOOKCOUNT) {
        hook(L, event);
        return;
    }
    if (own.count == 0) return;
    own.left -= lua_gethookcount(L);
    const bool due = own.left <= 0;
    if (due) own.left = own.count;
    lua_sethook(L, &Check, lua_gethookmask(L), CountUntilNext(own));
    // Last: the script's hook may set another, and the entry may go.
    if (due) hook(L, event);
}

// The library's own functions, kept out of the scripts' reach (an upvalue would be
// one debug.getupvalue away).
lua_CFunction g_resume = nullptr;
lua_CFunction g_sethook = nullptr;
lua_CFunction g_load = nullptr;

// The calls that catch errors would let a script swallow the stop and go on for ever:
// once it is raised they raise it again, before and after.
int GuardedPcall(lua_State* L) {
    luaL_checkany(L, 1);
    if (Stopping()) return Raise(L);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (status != 0 && Stopping()) return lua_error(L);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int GuardedXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    if (Stopping()) return Raise(L);
    lua_settop(L, 2);
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    if (status != 0 && Stopping()) return lua_error(L);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

// Calls the original with the guard's arguments; its results are left alone on the stack.
void CallOriginal(lua_State* L, lua_CFunction original) {
    const int args = lua_gettop(L);
    lua_pushcfunction(L, original);
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
}

int GuardedResume(lua_State* L) {
    if (Stopping()) return Raise(L);
    CallOriginal(L, g_resume);
    if (Stopping() && !lua_toboolean(L, 1)) {
        lua_settop(L, 2);
        return lua_error(L);
    }
    return lua_gettop(L);
}

// load answers an error its reader raised with nil and the message.
int GuardedLoad(lua_State* L) {
    if (Stopping()) return Raise(L);
    CallOriginal(L, g_load);
    if (Stopping() && lua_isnil(L, 1)) {
        lua_settop(L, 2);
        return lua_error(L);
    }
    return lua_gettop(L);
}

int GuardedSethook(lua_State* L) {
    lua_State* const thread = lua_isthread(L, 1) ? lua_tothread(L, 1) : L;
    CallOriginal(L, g_sethook);
    const lua_Hook hook = lua_gethook(thread);
    if (hook == nullptr || hook == &Check) {
        ScriptHooks().erase(thread);
        lua_sethook(thread, &Check, LUA_MASKCOUNT, kCheckInstructions);
        return 0;
    }
    const int mask = lua_gethookmask(thread);
    const int count = (mask & LUA_MASKCOUNT) != 0 ? lua_gethookcount(thread) : 0;
    const ScriptHook own{hook, mask, count, count};
    ScriptHooks()[thread] = own;
    lua_sethook(thread, &Check, mask | LUA_MASKCOUNT, CountUntilNext(own));
    return 0;
}

// Puts `guard` in place of table.field (the globals with no table), keeping the
// original in `original`.
void Replace(lua_State* L, const char* table, const char* field, lua_CFunction guard, lua_CFunction& original) {
    if (table != nullptr)
        lua_getglobal(L, table);
    else
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, field);
        original = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        if (original != nullptr) {
            lua_pushcfunction(L, guard);
            lua_setfield(L, -2, field);
        }
    }
    lua_pop(L, 1);
}

}  // namespace

void CatchSignals() {
    Chain(SIGINT, g_passInt);
    Chain(SIGTERM, g_passTerm);
}

bool Signalled() { return g_signals.load(std::memory_order_relaxed) != 0; }

void StartWatchdog() {
    Watchdog& watchdog = TheWatchdog();
    if (watchdog.thread.joinable()) return;
    g_quitAsked = false;
    watchdog.standDown = false;
    try {
        watchdog.thread = std::thread(&Watch);
    } catch (const std::system_error& error) {
        OV_LOG("No watchdog: %s", error.what());
    }
}

void StopWatchdog() { TheWatchdog().Stop(); }

void QuitAsked() { g_quitAsked = true; }

void Install(lua_State* L) {
    // Hooks a closed interpreter's scripts set are not this one's, whatever their address.
    ScriptHooks().clear();
    lua_sethook(L, &Check, LUA_MASKCOUNT, kCheckInstructions);
    lua_pushcfunction(L, &GuardedPcall);
    lua_setglobal(L, "pcall");
    lua_pushcfunction(L, &GuardedXpcall);
    lua_setglobal(L, "xpcall");
    Replace(L, nullptr, "load", &GuardedLoad, g_load);
    Replace(L, "coroutine", "resume", &GuardedResume, g_resume);
    Replace(L, "debug", "sethook", &GuardedSethook, g_sethook);
}

void EngineCallBegins() { ++g_engineCalls; }

bool StopBoundCall() {
    if (!Signalled()) return false;
    static unsigned long long call = 0;
    static Clock::time_point seen;
    const auto now = Clock::now();
    if (call != g_engineCalls) {
        call = g_engineCalls;
        seen = now;
        return false;
    }
    return now - seen >= std::chrono::milliseconds(kBoundCallGraceMs);
}

int Raise(lua_State* L) {
    g_raised = true;
    g_raisedIn = g_engineCalls;
    return luaL_error(L, "the program was asked to quit: the script is stopped");
}

}  // namespace quitstop
