/*
 * Binds C++ lambdas and member functions into Lua as table functions, globals and class methods,
 * then calls them from script chunks. The results, the logged lines, the stack depth and the
 * arguments noted by the lambdas show how values are counted, converted and returned. Most of the
 * table tests share one fixture whose lambdas write into its own vectors. The last tests follow
 * the adapters behind the bound functions: LuaManager::ptrs holds them until AdapterOwner::Release
 * frees them, after which a call must fail with an error.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gadget.h"
#include "support/luasession.h"

using testkit::LuaSession;

namespace {

using Lines = std::vector<std::string>;

// A state with the table g_t of probe functions that write down what they get.
struct TableScript : LuaSession {
    // The bound lambdas capture this and append here, so the fixture has to stay at its address
    // for as long as a script can call them.
    std::vector<std::string> got;
    // GetCollidingObjects returns a copy of this list, so a test sets it before running its chunk.
    std::vector<GameObject*> colliding;

    TableScript() {
        lua_newtable(L());
        lua_setglobal(L(), "g_t");
        // The result depends on the key, so a test can tell from true or false which argument was
        // read.
        GlobalMethodRegister::RegisterGlobalTableMethod(L(), "g_t", "KeyPress", [this](int key) {
            got.push_back("KeyPress " + Gadget::N(key));
            return key == 3;
        });
        GlobalMethodRegister::RegisterGlobalTableMethod<void>(L(), "g_t", "Reset", [this] { got.push_back("Reset"); });
        GlobalMethodRegister::RegisterGlobalTableMethod(L(), "g_t", "Print",
                                                        [this](std::string text) { got.push_back("Print " + text); });
        GlobalMethodRegister::RegisterGlobalTableMethod<void, std::string, int>(
            L(), "g_t", "Start",
            [this](std::string file, int slot) { got.push_back("Start " + file + " " + Gadget::N(slot)); });
        GlobalMethodRegister::RegisterGlobalTableMethod(
            L(), "g_t", "FormatARGB", [](unsigned char a, unsigned char r, unsigned char g, unsigned char b) {
                // Each byte is widened before the shift, because 255 shifted left by 24 does not
                // fit a signed int.
                return static_cast<unsigned int>(a) << 24 | static_cast<unsigned int>(r) << 16 |
                       static_cast<unsigned int>(g) << 8 | b;
            });
        GlobalMethodRegister::RegisterGlobalTableMethod(L(), "g_t", "GetA",
                                                        [](unsigned int c) -> unsigned char { return c >> 24; });
        GlobalMethodRegister::RegisterGlobalTableMethod(L(), "g_t", "GetBox",
                                                        [] { return GenericRect<float>{1, 2, 3, 4}; });
        GlobalMethodRegister::RegisterGlobalTableMethod(L(), "g_t", "GetPosition",
                                                        [] { return GenericPoint<int>{5, -6}; });
        GlobalMethodRegister::RegisterGlobalTableMethod(L(), "g_t", "GetSpeed", [] { return 0.25f; });
        GlobalMethodRegister::RegisterGlobalTableMethod(
            L(), "g_t", "GetCollidingObjects", [this](GameObject* object, int group, bool all) {
                got.push_back(std::string("Colliding ") + (object ? "object" : "null") + " " + Gadget::N(group) +
                              (all ? " all" : " first"));
                return colliding;
            });
        // Objects handed to a script need their class table and GetX in place, or the array test
        // could not call methods on the elements.
        ClassRegister<GameObject>::RegisterClassVirtual(L(), "GameObject",
                                                        ClassRegister<GameObject>::CheckedAddressFactory(), nullptr);
        ClassRegister<GameObject>::RegisterClassMethod(L(), "GameObject", "GetX", &GameObject::GetX);
        // Lines logged while binding are dropped, so the cases compare just what their own chunk
        // logs.
        log.Clear();
    }
};

struct TableCase {
    const char* chunk;  // its value r is what the script received
    Lines got;
    Lines lines;
    const char* value;
};

// Arguments are taken from the end of the values passed, which lets dot and colon calls share one
// binding. Up to two surplus values pass unreported: KeyPress(1, 2, 3) silently reads 3, while
// four values are logged as "got 2", the four less those two. A void function hands back the value
// left below those it read, so Print('a', 'b') prints b and gives a.
TEST(TableFunction, CountsReadsTheLastValuesAndGivesOneValue) {
    const TableCase cases[] = {
        {"r = g_t.KeyPress(3)", {"KeyPress 3"}, {}, "true"},
        {"r = g_t:KeyPress(3)", {"KeyPress 3"}, {}, "true"},
        {"r = g_t.KeyPress()",
         {"KeyPress 0"},
         {"[operator] [LUA][4]Too few arguments on function KeyPress. Expected 1 got 0", "At =test line 1 KeyPress",
          "[LuaBase][Warning]Argument 1 is nil"},
         "false"},
        {"r = g_t.KeyPress(1, 2, 3)", {"KeyPress 3"}, {}, "true"},
        {"r = g_t.KeyPress(1, 2, 3, 4)",
         {"KeyPress 4"},
         {"[operator] [LUA][4]Too much arguments on function KeyPress. Expected 1 got 2"},
         "false"},
        {"r = g_t.Reset(1, 2, 3)",
         {"Reset"},
         {"[operator] [LUA][5]Too much arguments on function Reset. Expected 0 got 1"},
         "3"},
        {"r = g_t.Reset()", {"Reset"}, {}, "nil"},
        {"r = g_t.Print('a')", {"Print a"}, {}, "nil"},
        {"r = g_t:Print('a') == g_t", {"Print a"}, {}, "true"},
        {"r = g_t.Print('a', 'b')", {"Print b"}, {}, "a"},
        {"r = g_t.Start('level')",
         {"Start nil 0"},
         {"[operator] [LUA][5]Too few arguments on function Start. Expected 2 got 1", "At =test line 1 Start",
          "[LuaBase][Warning]Argument 1 is nil"},
         "nil"},
        {"r = g_t.FormatARGB(255, 255, 255, 255)", {}, {}, "4294967295"},
        {"r = g_t.GetA(-1)", {}, {}, "255"},
        {"r = g_t.GetSpeed()", {}, {}, "0.25"},
        {"local b = g_t.GetBox() r = b.x .. b.y .. b.w .. b.h", {}, {}, "1234"},
        {"local p = g_t:GetPosition() r = p.x .. ',' .. p.y", {}, {}, "5,-6"},
        {"r = select('#', g_t.Reset())", {"Reset"}, {}, "1"},
    };
    for (const TableCase& c : cases) {
        // A new fixture for each case keeps the noted calls and log lines of one chunk out of the
        // next.
        TableScript script;
        ASSERT_TRUE(script.Run(c.chunk)) << c.chunk << "\n" << Joined(script.Lines());
        EXPECT_EQ(script.got, c.got) << c.chunk;
        EXPECT_EQ(script.Lines(), c.lines) << c.chunk << "\n" << Joined(script.Lines());
        EXPECT_EQ(script.Eval("r"), c.value) << c.chunk;
        // The function's own name, without its table's.
        const std::string chunk = c.chunk;
        // Searching from "g_t" skips an earlier parenthesis, as in the select case. In "r =
        // g_t.KeyPress(3)" the dot is at 7, so the name starts at 8 and runs to the parenthesis at
        // 16, which yields "KeyPress".
        const size_t from = chunk.find_first_of(".:", chunk.find("g_t")) + 1;
        EXPECT_EQ(LuaManager::lastCalled, chunk.substr(from, chunk.find('(', from) - from)) << c.chunk;
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}

TEST(TableFunction, AColonCallWithoutArgumentsReadsTheTable) {
    TableScript script;
    // The table passed as self is the one value there is, so it is taken for the key and reads as
    // 0.
    ASSERT_TRUE(script.Run("r = g_t:KeyPress()"));
    EXPECT_EQ(script.got, (Lines{"KeyPress 0"}));
    EXPECT_EQ(LuaManager::lastCalled, "KeyPress");
}

// Missing arguments read as nil; the caller's values below the call stay intact.
TEST(TableFunction, NothingBelowTheCallIsReadOrPopped) {
    TableScript script;
    // The locals of f lie on the Lua stack below the frame of each bound call. A read or pop past
    // the start of that frame would reach them, so f checks all three afterwards. KeyPress gives
    // false because a missing key reads as 0, not 3.
    ASSERT_TRUE(script.Run(R"(
        local function f(a, b, c)
            local x = g_t.Start()
            local y = g_t.KeyPress()
            return a == 1 and b == 'two' and type(c) == 'table' and x == nil and y == false
        end
        r = f(1, 'two', {}))"));
    EXPECT_EQ(script.Eval("r"), "true");
    EXPECT_EQ(script.got, (Lines{"Start nil 0", "KeyPress 0"}));
}

TEST(TableFunction, ArraysOfObjectsReuseTheirInstances) {
    TableScript script;
    TestObject first;
    TestObject second;
    first.SetX(1);
    second.SetX(2);
    // Making the instance beforehand gives the script an object it already knows, which the
    // returned array must then reuse.
    MakeLuaObject<GameObject>::Make(script.L(), &first, "GameObject", true);
    lua_setglobal(script.L(), "known");
    script.colliding = {&first, nullptr, &second};
    ASSERT_TRUE(script.Run("list = g_t.GetCollidingObjects(known, 4, true)"));
    EXPECT_EQ(script.got, (Lines{"Colliding object 4 all"}));
    // The null pointer leaves a gap at index 2 and the second object keeps index 3. The and chain
    // gives its last operand, GetX of that object, only if the earlier comparisons hold.
    EXPECT_EQ(script.Eval("list[1] == known and list[2] == nil and list[3]:GetX()"), "2");
    EXPECT_EQ(script.Eval("getmetatable(list[3]) == GameObject"), "true");
    script.colliding.clear();
    // An empty vector arrives as an empty table, not as nil, since next is able to take it.
    EXPECT_EQ(script.Eval("next(g_t.GetCollidingObjects(nil, 0, false))"), "nil");
    // The objects were declared after the session and are destroyed before it, so the session is
    // closed while they still exist.
    script.Close();
}

TEST(GlobalFunction, ReportsEveryOtherCountAndGivesOneValue) {
    LuaSession script;
    // The sum lies above the range of a signed int, so a result passed through int would come out
    // negative. A missing shade reads as 0 and gives 2147483648.
    LambdaRegister(script.L(), "GetGameColor",
                   [](int shade) { return 0x80000000u + static_cast<unsigned int>(shade); });
    LambdaRegister<bool, GameObject*>(script.L(), "isPlayer", [](GameObject* object) { return object != nullptr; });
    ClassRegister<GameObject>::RegisterClassVirtual(script.L(), "GameObject", nullptr, nullptr);
    EXPECT_EQ(lua_gettop(script.L()), 0);
    script.log.Clear();
    // Globals are stricter than table functions: one surplus value is already reported, as for
    // isPlayer(nil, nil). The argument is again the last value, which is why the warning names
    // argument 2. The local keep shows that the calls leave the caller's values alone.
    ASSERT_TRUE(script.Run(R"(
        local keep = 'kept'
        a = GetGameColor()
        b = GetGameColor(2)
        n = select('#', isPlayer(nil, nil))
        same = keep == 'kept')"));
    EXPECT_EQ(script.Eval("a"), "2147483648");
    EXPECT_EQ(script.Eval("b"), "2147483650");
    EXPECT_EQ(script.Eval("n .. tostring(same)"), "1true");
    EXPECT_EQ(script.Lines(),
              (Lines{"[operator] [LUA][6]Too few arguments on function GetGameColor. Expected 1 got 0",
                     "At =test line 3 GetGameColor", "[LuaBase][Warning]Argument 1 is nil",
                     "[operator] [LUA][6]Too much arguments on function isPlayer. Expected 1 got 2",
                     "[LuaBase][Warning]Argument 2 is nil"}))
        << Joined(script.Lines());
    EXPECT_EQ(LuaManager::lastCalled, "isPlayer");
}

struct MissingCase {
    const char* setup;
    Lines lines;
};

TEST(GlobalTable, AMissingTableIsReportedAndNothingIsBound) {
    // The trace line appears only when debug.traceback can be called and succeeds. With debug
    // gone, a number in its place or a function that fails, the report of the missing table must
    // still come through alone.
    const MissingCase cases[] = {
        {"", {"[RegisterGlobalTableMethod] [LUA]Requesting global table g_none is nil.",
              "[RegisterGlobalTableMethod] Trace: "}},
        {"debug = nil", {"[RegisterGlobalTableMethod] [LUA]Requesting global table g_none is nil."}},
        {"debug.traceback = 5", {"[RegisterGlobalTableMethod] [LUA]Requesting global table g_none is nil."}},
        {"debug.traceback = function() error('no') end",
         {"[RegisterGlobalTableMethod] [LUA]Requesting global table g_none is nil."}},
    };
    for (const MissingCase& c : cases) {
        LuaSession script;
        ASSERT_TRUE(script.Run(c.setup));
        // This value must be the only one left after the failed registration, whichever way the
        // trace went.
        lua_pushinteger(script.L(), 7);
        // The adapter count is taken first, to show that a refused registration leaves no adapter
        // behind.
        const size_t adapters = LuaManager::ptrs.size();
        GlobalMethodRegister::RegisterGlobalTableMethod(script.L(), "g_none", "F", [] { return 1; });
        EXPECT_EQ(lua_gettop(script.L()), 1) << c.setup;
        EXPECT_EQ(LuaManager::ptrs.size(), adapters);
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(script.Lines().size(), c.lines.size()) << c.setup << "\n" << Joined(script.Lines());
        // Expected lines are compared as prefixes, because the text after "Trace: " depends on the
        // call stack.
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(script.Lines()[i].rfind(c.lines[i], 0), 0u) << script.Lines()[i];
        EXPECT_EQ(script.Eval("g_none"), "nil");
        // The next registration goes on.
        script.log.Clear();
        ASSERT_TRUE(script.Run("g_some = {}"));
        GlobalMethodRegister::RegisterGlobalTableMethod(script.L(), "g_some", "F", [] { return 1; });
        EXPECT_EQ(script.Eval("g_some.F()"), "1");
        EXPECT_TRUE(script.Lines().empty());
        lua_settop(script.L(), 0);
    }
}

TEST(GlobalTable, RelativeAndAbsoluteIndicesNameTheSameTable) {
    LuaSession script;
    lua_newtable(script.L());
    // The index is relative to the stack as the caller sees it, although binding pushes values of
    // its own and so shifts what -1 means.
    LambdaClassRegister(script.L(), "Rel", -1, [] { return 1; });
    LambdaClassRegister<int>(script.L(), "Abs", 1, [] { return 2; });
    // With a nil on top, the table is at -2, so an index taken to mean the top value would miss
    // it.
    lua_pushnil(script.L());
    LambdaClassRegister(script.L(), "Below", -2, [] { return 3; });
    lua_pop(script.L(), 1);
    ASSERT_EQ(lua_gettop(script.L()), 1);
    lua_setglobal(script.L(), "t");
    // Each function has its own decimal digit, 1 + 2 * 10 + 3 * 100, so a missing or swapped
    // binding changes the sum or fails.
    EXPECT_EQ(script.Eval("t.Rel() + t.Abs() * 10 + t.Below() * 100"), "321");
}

// Every adapter is owned until the single release, which frees each once; a
// closure called after that refuses instead of running a freed adapter.
TEST(AdapterOwner, FreesEveryAdapterOnceAndLeavesNoneCallable) {
    GadgetScript script;
    // Each living lambda holds a copy of this pointer, so its use count tells whether the adapters
    // have really been destroyed.
    auto token = std::make_shared<int>(0);
    lua_newtable(script.L());
    lua_setglobal(script.L(), "g_t");
    const size_t before = LuaManager::ptrs.size();
    // Binding "A" twice replaces the function in the table, but the first adapter stays owned, so
    // three are added here.
    for (const char* name : {"A", "B", "A"})
        GlobalMethodRegister::RegisterGlobalTableMethod(script.L(), "g_t", name, [token] { return *token; });
    LambdaRegister(script.L(), "Global", [token] { return 2; });
    ClassRegister<Gadget>::RegisterClassMethod(script.L(), "Gadget", "Count", &Gadget::Count);
    ClassRegister<Gadget>::RegisterClassMethod(script.L(), "Nowhere", "Count", &Gadget::Count);
    // Three table functions, one global and one method make five. The class "Nowhere" does not
    // exist, so its registration adds nothing.
    EXPECT_EQ(LuaManager::ptrs.size(), before + 5);
    // The token itself and the four lambdas that captured it make at least five owners.
    EXPECT_GT(token.use_count(), 4);
    ASSERT_TRUE(script.Run("g = Gadget() n = g:Count() + g_t.A() + Global()"));
    // A gives 0 and Global gives 2, so Count contributes -7.
    EXPECT_EQ(script.Eval("n"), "-5");
    script.log.Clear();
    AdapterOwner::Release();
    EXPECT_TRUE(LuaManager::ptrs.empty());
    EXPECT_EQ(token.use_count(), 1);
    // The closures are still reachable from the script, g included, since it was stored as a
    // global before the release. Set was bound by the fixture and is released along with the rest.
    for (const char* chunk : {"g_t.A()", "g_t.B()", "Global()", "g:Count()", "g:Set(1)"}) {
        script.log.Clear();
        EXPECT_FALSE(script.Run(chunk)) << chunk;
        ASSERT_FALSE(script.Lines().empty());
        EXPECT_NE(script.Lines()[0].find("because null reference"), std::string::npos) << script.Lines()[0];
    }
    // A second release finds the list already empty and must leave the session usable.
    AdapterOwner::Release();
    // Constructors belong to their class, not to the released adapters.
    EXPECT_TRUE(script.Run("h = Gadget()"));
}

}  // namespace

// The name of the last bound function entered outlives its adapter: error lines
// written after the release still read it.
TEST(AdapterOwner, TheLastNameEnteredOutlivesTheRelease) {
    for (const char* chunk : {"g:Count()", "g_t.Named()", "Global()"}) {
        // Each chunk gets its own session, since the release at the end of a pass takes the
        // fixture's bindings with it.
        GadgetScript script;
        lua_newtable(script.L());
        lua_setglobal(script.L(), "g_t");
        GlobalMethodRegister::RegisterGlobalTableMethod(script.L(), "g_t", "Named", [] { return 1; });
        LambdaRegister(script.L(), "Global", [] { return 2; });
        ASSERT_TRUE(script.Run(std::string("g = Gadget() ") + chunk)) << chunk;
        // The name is copied before the release, so the comparison has a reference that does not
        // depend on the adapter's memory.
        const std::string entered = LuaManager::lastCalled.str();
        AdapterOwner::Release();
        EXPECT_EQ(LuaManager::lastCalled, entered) << chunk;
        // The name must also be the one the chunk called, such as "Count" in "g:Count()".
        EXPECT_EQ(std::string(chunk).find(entered) != std::string::npos, true) << chunk;
    }
}
