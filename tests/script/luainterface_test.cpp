// The script side's start, prelude, timers and close, on a real Lua state in a
// scratch working directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/gamebase.h"
#include "script/luainterface.h"
#include "support/logcapture.h"
#include "support/luasession.h"

using testkit::LuaSession;
using testkit::LuaStart;

namespace {

using Lines = std::vector<std::string>;

// Puts the first missing entry and the whole log into the failure text, so that a broken order can
// be read from the test output without running it again.
testing::AssertionResult LinesInOrder(const Lines& lines, const Lines& expected) {
    std::string missing;
    if (testkit::InOrder(lines, expected, &missing)) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure() << "missing in order: " << missing << "\ngot:";
    for (const std::string& line : lines) failure << "\n  " << line;
    return failure;
}

// Searching backwards from position 0 leaves index 0 as the one place a match can start, so this
// is a starts-with test. An empty list answers false.
bool HasLineStarting(const Lines& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

struct MainCase {
    const char* name;
    const char* script;      // null: no "lua/main.lua"
    const char* errorStart;  // null: no error line
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// its raw bytes. The other parameter structs here have one for the same reason.
void PrintTo(const MainCase& c, std::ostream* os) { *os << c.name; }

class StartupTest : public testing::TestWithParam<MainCase> {};

TEST_P(StartupTest, LogsItsStepsAndKeepsThePreludeWhateverMainDoes) {
    const MainCase& c = GetParam();
    // The flag is static and outlives a session. Without clearing it, one set by an earlier test
    // would satisfy the check below even if this start never set it.
    Game::startFlags &= ~StartFlag::Lua;
    LuaSession session(LuaStart::Engine, c.script != nullptr ? std::optional<std::string>(c.script) : std::nullopt);

    ASSERT_NE(session.L(), nullptr);
    EXPECT_EQ(LuaManager::L, session.L());
    EXPECT_NE(Game::startFlags & StartFlag::Lua, 0);
    Lines expected{"[Startup] Lua started.", "[Startup] Register classes..."};
    if (c.errorStart != nullptr) {
        EXPECT_TRUE(HasLineStarting(session.Lines(), c.errorStart)) << c.errorStart;
    } else {
        EXPECT_FALSE(HasLineStarting(session.Lines(), "Lua error: "));
    }
    // Expected with or without an error line: a main script that is missing, does not parse or
    // raises must not stop the start-up from finishing.
    expected.push_back("[lua] Lua started!");
    EXPECT_TRUE(LinesInOrder(session.Lines(), expected));
    // The error line comes between the registration and the closing start-up line.
    if (c.errorStart != nullptr) {
        const Lines& lines = session.Lines();
        // If the closing line was never logged, done stays 0 and the comparison fails, since no
        // index is below 0. A repeated line counts at its last place.
        size_t error = 0, done = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(c.errorStart, 0) == 0) error = i;
            if (lines[i] == "[lua] Lua started!") done = i;
        }
        EXPECT_LT(error, done);
    }
    // The prelude's function and the table of state 0 must be there even when main failed, so they
    // may not depend on main's outcome.
    EXPECT_EQ(session.Eval("type(CallFromField)"), "function");
    EXPECT_EQ(session.Eval("type(__REFS[0])"), "table");
    // A failed load or call leaves an error message on the Lua stack, so a height of 0 shows that
    // the failure paths pop theirs too.
    EXPECT_EQ(lua_gettop(session.L()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    MainScripts, StartupTest,
    testing::Values(MainCase{"Missing", nullptr, "Lua error: cannot open lua/main.lua"},
                    MainCase{"SyntaxError", "x = = 1\n", "Lua error: lua/main.lua:1: unexpected symbol near '='"},
                    MainCase{"RuntimeError", "\nerror('boom')\n", "Lua error: lua/main.lua:2: boom"},
                    MainCase{"Fine", "answer = 42\n", nullptr}),
    [](const testing::TestParamInfo<MainCase>& info) { return std::string(info.param.name); });

// Both type names come out right only if the prelude ran before main, and "seen" can be read
// afterwards only if main ran in the same global table that Eval uses.
TEST(StartupTest, MainScriptSeesThePreludeAndItsGlobalsStay) {
    const std::string script = "seen = type(MakeState) .. type(__REFS[0])\n";
    LuaSession session(LuaStart::Engine, script);
    EXPECT_EQ(session.Eval("seen"), "functiontable");
}

// One run of the prelude: setup is executed, then expression is evaluated and compared as text
// with value. The printed list must match exactly, so an empty one demands that nothing was
// logged.
struct PreludeCase {
    const char* name;
    const char* setup;
    const char* expression;
    const char* value;
    Lines printed;
};

void PrintTo(const PreludeCase& c, std::ostream* os) { *os << c.name; }

class PreludeTest : public testing::TestWithParam<PreludeCase> {};

TEST_P(PreludeTest, Answers) {
    const PreludeCase& c = GetParam();
    LuaSession session{LuaStart::Engine};
    session.RoutePrint();
    // Marks the end of the log after the start-up, so that its lines are not counted as output of
    // the case.
    const size_t before = session.Lines().size();
    ASSERT_TRUE(session.Run(c.setup)) << session.lastError;
    EXPECT_EQ(session.Eval(c.expression), c.value) << session.lastError;
    const Lines printed(session.Lines().begin() + static_cast<std::ptrdiff_t>(before), session.Lines().end());
    EXPECT_EQ(printed, c.printed);
}

// Files object 7 under state 0. Its method "go" sits behind __index, so a lookup has to honour the
// metatable to find it. The calls counter tells a call that ran from one that was refused.
const char* const kInstance = R"lua(
calls = 0
local methods = {go = function(self, a) calls = calls + 1; return a, self.tag, 3 end}
__REFS[0][7] = setmetatable({tag = "seven"}, {__index = methods})
)lua";

// Values are joined into one string, so a case checks several facts at once. In
// CallFromFieldAllResults "go" returns a, seven and 3, and the counter is then 1, which gives
// "a,seven,31". In New, make(2, 3) yields id 5, so the object must be found at __REFS[0][5]. The
// ClearInstances case sets p to nil first, because a live local would keep the proxy reachable and
// its __gc would not run during the call.
INSTANTIATE_TEST_SUITE_P(
    Functions, PreludeTest,
    testing::Values(
        PreludeCase{"CallFromFieldUnknownState",
                    "r = CallFromField(12345, 1, 'go')",
                    "r",
                    "false",
                    {"No such state 12345 inserted int the call of go"}},
        PreludeCase{
            "CallFromFieldUnknownObject", kInstance, "tostring(CallFromField(0, 8, 'go')) .. calls", "false0", {}},
        PreludeCase{"CallFromFieldNilField", kInstance, "tostring(CallFromField(0, 7, 'stop')) .. calls", "false0", {}},
        PreludeCase{"CallFromFieldAllResults",
                    kInstance,
                    "table.concat({CallFromField(0, 7, 'go', 'a')}, ',') .. calls",
                    "a,seven,31",
                    {}},
        PreludeCase{"CallOnFieldRunsTheGlobalAndAnswersFalse",
                    "got = nil; function hook(obj, x) got = obj.tag .. x end\n"
                    "__REFS[0][3] = {tag = 't'}; r = CallOnField(0, 3, 'hook', 5)",
                    "tostring(r) .. got",
                    "falset5",
                    {}},
        PreludeCase{"CallOnFieldUnknownState",
                    "r = CallOnField(99, 3, 'hook')",
                    "r",
                    "false",
                    {"No such state 99 inserted int the call of hook"}},
        PreludeCase{"MakeStateReplacesATable",
                    "__REFS[5] = {old = true}; MakeState(5, 0)",
                    "tostring(__REFS[5].old) .. type(__REFS[5])",
                    "niltable",
                    {}},
        PreludeCase{"MakeStateCopiesTheStateInstanceOfTheMaster",
                    "__REFS[4] = {[6] = 'instance of 6', [7] = 'other'}; MakeState(6, 4)",
                    "tostring(__REFS[6][6]) .. tostring(__REFS[6][7])",
                    "instance of 6nil",
                    {}},
        PreludeCase{"MakeStateFromTheEmptyMasterCopiesNothing", "MakeState(6, 0)", "next(__REFS[6])", "nil", {}},
        PreludeCase{"ClearInstancesCollectsAtOnce",
                    "collected = false; local p = newproxy(true)\n"
                    "getmetatable(p).__gc = function() collected = true end\n"
                    "__REFS[8] = {p}; p = nil; ClearInstances(8)",
                    "tostring(collected) .. tostring(__REFS[8])",
                    "truenil",
                    {}},
        PreludeCase{"NewFilesWhatTheConstructorMade",
                    "local function make(a, b) return {id = a + b} end; o = New(0, make, 2, 3)",
                    "tostring(__REFS[0][5] == o)",
                    "true",
                    {}}),
    [](const testing::TestParamInfo<PreludeCase>& info) { return std::string(info.param.name); });

// Timers run the "timer" function of their script's entry in SCRIPTS.
const char* const kScripts = R"lua(
ran = {}
SCRIPTS = {
    b = {timer = function(n) ran[#ran + 1] = 'b' .. n end},
    bad = {timer = function() error('late') end},
}
)lua";

// A session with two timer scripts, one that records its run and one that raises. The session
// member is built before the constructor's body runs, so Lua is already started there.
struct TimerFixture {
    TimerFixture() {
        session.RoutePrint();
        EXPECT_TRUE(session.Run(kScripts));
        LuaInterface* lua = LuaInterface::Instance();
        // A timer's name leads to its function in two steps: "B" gives id 1, id 1 gives key "b",
        // and SCRIPTS.b holds the function. Both maps must agree on the id.
        lua->scriptIds = {{"B", 1}, {"Bad", 2}};
        lua->scriptKeys = {{1, "b"}, {2, "bad"}};
    }
    // The timers belong to the shared instance, not to the session, so they would carry over into
    // the next test. This body runs before the session member is destroyed.
    ~TimerFixture() { LuaInterface::Instance()->timers.clear(); }
    LuaSession session{LuaStart::Engine};
};

// Traced with a step of 1: C goes from 5 to 4, then B goes from 1 to 0, runs and is removed. The
// walk starts again at the end, so C is charged a second time and drops to 3, while A is reached
// once and ends at 4. Changing the walk's direction or its restart changes these numbers.
TEST(ScriptTimerTest, AnExpiryRestartsTheWalkFromTheEnd) {
    TimerFixture f;
    LuaInterface* lua = LuaInterface::Instance();
    lua->timers = {{5, "A"}, {1, "B"}, {5, "C"}};
    lua->Update(1.0f);
    ASSERT_EQ(lua->timers.size(), 2u);
    EXPECT_EQ(lua->timers[0].scriptName, "A");
    EXPECT_FLOAT_EQ(lua->timers[0].remaining, 4.0f);
    EXPECT_EQ(lua->timers[1].scriptName, "C");
    EXPECT_FLOAT_EQ(lua->timers[1].remaining, 3.0f);
    EXPECT_EQ(f.session.Eval("table.concat(ran, ',')"), "b1");
    EXPECT_EQ(lua_gettop(f.session.L()), 0);
}

// A timer that cannot do its work is dropped as a finished one is, so it is not tried again on the
// next update. The script that raises leaves an error line as well.
TEST(ScriptTimerTest, FailingAndUnknownTimersAreRemoved) {
    struct Case {
        const char* name;
        bool ran;
        const char* line;
    };
    const Case cases[] = {{"Bad", false, "[Lua error] "}, {"Nobody", false, nullptr}, {"", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the log and the "ran" list of one case out of the
        // next.
        TimerFixture f;
        LuaInterface* lua = LuaInterface::Instance();
        lua->timers = {{0.5f, c.name}};
        lua->Update(1.0f);
        EXPECT_TRUE(lua->timers.empty());
        if (c.line != nullptr) {
            EXPECT_TRUE(HasLineStarting(f.session.Lines(), c.line));
        }
        EXPECT_EQ(f.session.Eval("#ran"), "0");
        EXPECT_EQ(lua_gettop(f.session.L()), 0);
    }
}

// The first update walks an empty list. The second takes 1 from 3, and a timer with 2 left must
// stay in the list without calling its script.
TEST(ScriptTimerTest, NothingExpiresNothingRuns) {
    TimerFixture f;
    LuaInterface* lua = LuaInterface::Instance();
    lua->Update(1.0f);
    EXPECT_TRUE(lua->timers.empty());
    lua->timers = {{3, "B"}};
    lua->Update(1.0f);
    ASSERT_EQ(lua->timers.size(), 1u);
    EXPECT_FLOAT_EQ(lua->timers[0].remaining, 2.0f);
    EXPECT_EQ(f.session.Eval("#ran"), "0");
}

TEST(CloseTest, ReleasesInOrderAndLeavesNothingBehind) {
    LuaSession session{LuaStart::Engine};
    session.RoutePrint();
    std::vector<int> sweeps;
    // The lambdas write to sweeps by reference, so they have to run while it is alive. The
    // explicit Close below sees to that.
    LuaManager::eraseLambdas.push_back([&] { sweeps.push_back(1); });
    LuaManager::eraseLambdas.push_back([&] { sweeps.push_back(2); });
    // The function object is allocated here and not deleted by the test: the list takes it over.
    // The null entry next to it checks that closing copes with an empty slot.
    LuaManager::ptrs.push_back(new std::function<int(lua_State*)>([](lua_State*) { return 0; }));
    LuaManager::ptrs.push_back(nullptr);
    const size_t before = session.Lines().size();

    session.Close();

    const Lines after(session.Lines().begin() + static_cast<std::ptrdiff_t>(before), session.Lines().end());
    // Stops the test here if there are fewer than two lines, because the indexed reads below would
    // go past the end.
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], "Called lua close.");
    EXPECT_NE(after[1].find(" bytes where released."), std::string::npos) << after[1];
    EXPECT_TRUE(LinesInOrder(after, {"[Close] Closing function references", "[Close] Closing saved object references",
                                     "[Close] Closing lua remains.", "[Close] Lua is closed."}));
    // Nothing may be logged after this line, which the check of the order alone would not notice.
    EXPECT_EQ(after.back(), "[Close] Lua is closed.");
    // Each sweep ran once, in the order in which it was added.
    EXPECT_EQ(sweeps, (std::vector<int>{1, 2}));
    EXPECT_TRUE(LuaManager::ptrs.empty());
    // The manager and the interface each keep a pointer to the state. Both must be reset, or one
    // of them would still point at a closed state.
    EXPECT_EQ(LuaManager::L, nullptr);
    EXPECT_EQ(LuaInterface::Instance()->luaState, nullptr);

    // A second close finds nothing to do.
    const size_t closed = session.Lines().size();
    session.Close();
    EXPECT_EQ(session.Lines().size(), closed);
}

struct ScriptFileCase {
    const char* name;
    const char* file;  // null: no file
    const char* function;
    bool answer;
    const char* line;  // a line that must be logged, or null
};

void PrintTo(const ScriptFileCase& c, std::ostream* os) { *os << c.name; }

class CallScriptTest : public testing::TestWithParam<ScriptFileCase> {};

TEST_P(CallScriptTest, RunsTheFileThenItsFunction) {
    const ScriptFileCase& c = GetParam();
    LuaSession session{LuaStart::Engine};
    // The file has to be written after the session exists, since the directory is the session's,
    // and before CallScript looks it up by its relative name.
    if (c.file != nullptr) session.dir.Write("s.lua", c.file);
    EXPECT_EQ(LuaInterface::Instance()->CallScript("s.lua", c.function), c.answer);
    if (c.line != nullptr) {
        EXPECT_TRUE(HasLineStarting(session.Lines(), c.line)) << c.line;
    }
    // Holds for each outcome, from a file that cannot be opened to a function that returns two
    // values.
    EXPECT_EQ(lua_gettop(session.L()), 0);
}

// LastResultCounts and ZeroIsNo are a pair: returning 0, 1 answers true and 1, 0 answers false, so
// the last result decides and zero means no. In NotAFunction the global exists but holds 5, and it
// is reported instead of being called.
INSTANTIATE_TEST_SUITE_P(
    Files, CallScriptTest,
    testing::Values(ScriptFileCase{"Missing", nullptr, "", false, "Lua error: cannot open s.lua"},
                    ScriptFileCase{"FileOnly", "x = 1", "", true, nullptr},
                    ScriptFileCase{"NotAFunction", "go = 5", "go", false,
                                   "Lua error: go in file s.lua is not a function"},
                    ScriptFileCase{"LastResultCounts", "function go() return 0, 1 end", "go", true, nullptr},
                    ScriptFileCase{"ZeroIsNo", "function go() return 1, 0 end", "go", false, nullptr},
                    ScriptFileCase{"Raises", "function go() error('no') end", "go", false, "Lua error: s.lua:1: no"}),
    [](const testing::TestParamInfo<ScriptFileCase>& info) { return std::string(info.param.name); });

// A prepared call has a fixed order: LoadPrepare picks the function, the Insert calls add
// arguments, and Call runs it. Here 2 + -1.5 is 0.5, which is cut to 0 and answers false, while 2
// + 1.5 is 3.5, which is cut to 3 and answers true.
TEST(NamedScriptTest, PreparedCallsPassTheirArgumentsAndKeepTheStackFlat) {
    LuaSession session{LuaStart::Engine};
    ASSERT_TRUE(
        session.Run("SCRIPTS = {s = {code = function(a, b) return a + b end, other = function() error('x') end}}"));
    LuaInterface* lua = LuaInterface::Instance();
    lua->scriptIds = {{"S", 3}};
    lua->scriptKeys = {{3, "s"}};
    // The answer is the result cut to an integer, above 0.
    ASSERT_TRUE(lua->LoadPrepare("S"));
    lua->InsertInt(2);
    lua->InsertFloat(-1.5f);
    EXPECT_FALSE(lua->Call());
    // The count has to return to 0 after a call, otherwise the next prepared call would start with
    // the two arguments of this one already counted.
    EXPECT_EQ(lua->argCount, 0);
    ASSERT_TRUE(lua->LoadPrepare("S"));
    lua->InsertInt(2);
    lua->InsertFloat(1.5f);
    EXPECT_TRUE(lua->Call());
    // Picks another function of the same SCRIPTS entry by its name. It raises, and a raised error
    // answers false like a result that is not above 0.
    ASSERT_TRUE(lua->LoadPrepareC("S", "other"));
    EXPECT_FALSE(lua->Call());
    // A name without an id is refused at this step, so no Call follows. The refusal must leave
    // nothing on the stack, which the last check covers.
    EXPECT_FALSE(lua->LoadPrepare("Unknown"));
    EXPECT_TRUE(lua->RunScript("S"));
    EXPECT_EQ(lua_gettop(session.L()), 0);
}

}  // namespace
