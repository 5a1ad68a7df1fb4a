#pragma once

struct lua_State;

// The quit stop, whole. SIGINT and SIGTERM only queue a quit event for the frame loop,
// as the window's close does; a script that never returns would never let the loop see
// it. So once a signal came every script is stopped, and what the interpreter cannot
// stop, the watchdog ends. The ways a script could hold the quit back, and what
// answers each:
// - a loop of instructions: the count hook raises the stop, every kCheckInstructions
//   instructions, on every thread (a coroutine takes its creator's hook);
// - a loop of engine calls, few instructions between slow ones: a bound call made
//   kBoundCallGraceMs after the signal was first seen in the same engine call raises it;
// - pcall, xpcall (its handler too) and coroutine.resume catch it: guarded, they raise
//   it again before and after the call they make; coroutine.wrap, table.sort and
//   string.gsub's callbacks let it through as it is;
// - load's reader runs under the parser's protection, which makes the stop load's
//   "nil, message": load is guarded the same way;
// - debug.sethook: a script's hook, or none, would take the check's place, and its
//   count would pace it: the check goes back in front of the script's hook at once,
//   with its own count whatever count the script asked for;
// - a loop inside a script's hook function or inside a __gc finalizer (newproxy(true),
//   at a collection or at the close): Lua 5.1 runs both with hooks off;
// - a string.find, match or gsub that backtracks for ever: no instruction runs;
// - os.execute, io.read, any C call that blocks.
// The last three are answered by the watchdog, a thread that ends the program
// kWatchdogSeconds after the quit was asked (a signal, or the window's close seen by
// the frame loop) if the close has not ended by then, and at once on a second signal,
// with a log line either way.
// A forced end skips what the close had left to do: the states' End (a level left
// unfinished saves its slot there, the title writes "conf.dat") and the scripts'
// "finish", Lua's close and its finalizers, the audio close (OpenAL's sources, context
// and device), the screen's, the fonts' and SDL's, the close's log lines and the
// statics' destructors. The system takes back the memory, the window and the devices;
// what the game saved before is whole, as every save is written aside and renamed; the
// log has every line (each is flushed as it is written, an unfinished one by the
// watchdog before its own); a program a script started is left running.
namespace quitstop {

// How often a running script looks whether a signal came: often enough to stop a loop
// at once, rarely enough to cost nothing.
constexpr int kCheckInstructions = 100000;
// A bound call stops its script this long after the signal was first seen in the same
// engine call: a later call (a state's "finish" as the game ends) makes its few calls.
constexpr int kBoundCallGraceMs = 200;
// The time a quit gives the frame loop and the close: a close takes a second at most,
// also on the sanitizer build on two busy cores, so a close that is only slow is never
// cut short.
constexpr int kWatchdogSeconds = 10;
// The status of a program the watchdog ended.
constexpr int kForcedEndStatus = 1;

// The application's: SIGINT and SIGTERM are noted, then passed on to the handler that
// was there (SDL's, which queues the quit event). Installed once SDL has its own.
void CatchSignals();
// True once either signal came: running scripts are stopped then.
bool Signalled();

// The watchdog runs from the application's start until its close has ended.
void StartWatchdog();
void StopWatchdog();
// The frame loop saw a quit event (the window's close): the watchdog's time runs.
void QuitAsked();

// Puts the count hook and the guarded calls on a new interpreter, its libraries open.
void Install(lua_State* L);
// The engine enters script code from outside it (not nested in another entry).
void EngineCallBegins();
// Whether a bound call is to stop its script now: one made a while after the signal
// was first seen in the same engine call. Costs one flag read until a signal comes.
bool StopBoundCall();
// Raises the stop in the running script; does not return.
int Raise(lua_State* L);

}  // namespace quitstop
