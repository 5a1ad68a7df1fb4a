/*
 * Reads and writes of C++ members through the script-side `data` proxy, as seen from Lua. The
 * fixture registers member pointers by name in the TypeObserver maps, one map per pair of class
 * and value type, then makes an instance of two classes and leaves the first one's proxy in the
 * global `d`. The tests run short chunks on `d` and compare the result, the log lines and the C++
 * member itself. Registrations are not tied to a session, so the names must be in place before a
 * lookup but serve several sessions.
 */
#include <gtest/gtest.h>

#include "probe.h"
#include "script/makeluaobject.h"
#include "script/typeobserver.h"
#include "support/luasession.h"

namespace {

using Lines = std::vector<std::string>;

struct Properties : ::testing::Test {
    void SetUp() override {
        TypeObserver<Probe, int>::getAddr()["i"] = &Probe::i;
        TypeObserver<Probe, float>::getAddr()["f"] = &Probe::f;
        TypeObserver<Probe, bool>::getAddr()["b"] = &Probe::b;
        TypeObserver<Probe, std::string>::getAddr()["s"] = &Probe::s;
        TypeObserver<Probe, GenericRect<float>>::getAddr()["r"] = &Probe::r;
        TypeObserver<Probe, GenericPoint<float>>::getAddr()["p"] = &Probe::p;
        // One name in two maps: the int map comes first.
        TypeObserver<Probe, int>::getAddr()["both"] = &Probe::i;
        TypeObserver<Probe, bool>::getAddr()["both"] = &Probe::b;
        // Registered as text, yet reached by the number key in `d[1] = 9`; the row reads `d.i`
        // back as 9 too, since both names lead to the same member.
        TypeObserver<Probe, int>::getAddr()["1"] = &Probe::i;
        // Filed under ProbeBase alone, so `other.data` knows this name and `d` does not.
        TypeObserver<ProbeBase, int>::getAddr()["baseValue"] = &ProbeBase::baseValue;
        script.MakeClass("Probe", nullptr, nullptr);
        script.MakeClass("ProbeBase", nullptr, nullptr);
        // With `factory` false, Construct leaves out the Own call: the object is a member of the
        // fixture, not one from the heap.
        Construct(script, &probe, "Probe", "t", false);
        Construct(script, &base, "ProbeBase", "other", false);
        ASSERT_TRUE(script.Run("d = t.data"));
        // Drops what the setup may have logged, so a test compares only its own lines.
        script.log.Clear();
    }
    testkit::LuaSession script;
    Probe probe;
    ProbeBase base;
};

// The rows share one probe and run in order. That is why `d.r = 5` must read back as 0000: the row
// before left x = 1 and y = 2, so a bad argument overwrites the member with the default instead of
// leaving it alone. Nil likewise stores a default, which depends on the type: 0 for int, -1 for
// float, false for bool.
TEST_F(Properties, WritesConvertAsTheReadersDo) {
    struct Row {
        const char* write;
        const char* read;
        const char* value;
        Lines lines;
    };
    // The chunk name given to Run appears in this line, so the two must match. The nil warnings
    // for int, float and string come with it, the one for bool without.
    const std::string at = "At @props.lua line 1 ?";
    const Row rows[] = {
        {"d.i = 2.7", "d.i", "2", {}},
        {"d.i = -2.7", "d.i", "-2", {}},
        {"d.i = nil", "d.i", "0", {at, "[LuaBase][Warning]Argument 3 is nil"}},
        {"d.f = 2.5", "d.f", "2.5", {}},
        {"d.f = nil", "d.f", "-1", {at, "[LuaBase][Warning]Argument 3 is nil"}},
        {"d.b = 0", "d.b", "true", {}},
        {"d.b = ''", "d.b", "true", {}},
        {"d.b = nil", "d.b", "false", {"[LuaBase][Warning]Argument 3 is nil"}},
        {"d.s = 12", "d.s", "12", {}},
        {"d.s = 'a\\0b'", "d.s", "a", {}},
        {"d.s = {}", "d.s", "", {}},
        {"d.s = nil", "d.s", "nil", {at, "[LuaBase][Warning]Argument 3 is nil"}},
        {"d.r = {x = 1, y = 2}", "d.r.x .. d.r.y .. d.r.w .. d.r.h", "1200", {}},
        {"d.r = 5", "d.r.x .. d.r.y .. d.r.w .. d.r.h", "0000", {"[LuaBase][Warning]Argument 3 is not a table"}},
        {"d.p = {x = 1, y = 2, w = 3}", "d.p.x .. d.p.y", "12", {}},
        {"d.both = 2.9", "type(d.both) .. d.both", "number2", {}},
        {"d[1] = 9", "d[1] .. d.i", "99", {}},
        {"d.nosuch = 5", "d.nosuch", "nil", {}},
        {"d[true] = 5 d[{}] = 5", "tostring(d[true]) .. tostring(d[d])", "nilnil", {}},
        {"d.solid = true", "d.solid", "nil", {}},
    };
    for (const Row& row : rows) {
        script.log.Clear();
        ASSERT_TRUE(script.Run(row.write, "@props.lua")) << row.write;
        // Compared before the read below, so the lines can only come from the write.
        EXPECT_EQ(script.Lines(), row.lines) << row.write;
        EXPECT_EQ(script.Eval(row.read), row.value) << row.write;
        // A value left on the stack by either the write or the read would show here.
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}

TEST_F(Properties, ReadsReachTheMemberEveryTime) {
    probe.i = 4;
    probe.r = {1, 2, 3, 4};
    EXPECT_EQ(script.Eval("d.i"), "4");
    probe.i = 5;
    EXPECT_EQ(script.Eval("d.i"), "5");
    // Reading a rectangle builds a new table each time, so changing `r.x` to 50 in the script
    // leaves the member at 1.
    EXPECT_EQ(script.Eval("rawequal(d.r, d.r)"), "false");
    ASSERT_TRUE(script.Run("local r = d.r r.x = 50"));
    EXPECT_EQ(probe.r.x, 1);
    EXPECT_EQ(script.Eval("type(d.b)"), "boolean");
    // A name registered later shows through proxies made before.
    TypeObserver<Probe, float>::getAddr()["late"] = &Probe::f;
    probe.f = 1.5f;
    EXPECT_EQ(script.Eval("d.late"), "1.5");
    EXPECT_TRUE(script.Lines().empty());
}

// Values are not stored in the proxy table: `pairs` finds the one key `__self`, and member names
// are answered by the metatable. Which names exist depends on the class, hence nil for `i` on the
// ProbeBase proxy.
TEST_F(Properties, TheProxyHoldsOnlyItsCell) {
    EXPECT_EQ(script.Eval("type(d.__self)"), "userdata");
    ASSERT_TRUE(script.Run("count = 0 for k in pairs(d) do count = count + 1 key = k end"));
    EXPECT_EQ(script.Eval("count .. key"), "1__self");
    EXPECT_EQ(script.Eval("other.data.i"), "nil");
    EXPECT_EQ(script.Eval("other.data.baseValue"), "7");
}

// The name is looked up whether or not the object is there, and only a registered name is worth a
// log line. A cell of another class counts as no object. In the `d.b = nil` row the argument is
// read first, so its warning comes before the one about the userdata.
TEST_F(Properties, AProxyWithoutItsObjectLogsRegisteredNamesOnly) {
    struct Row {
        const char* setup;
        const char* access;
        Lines lines;
    };
    const Row rows[] = {
        {"d.__self = nil", "x = d.i", {"[Index] [LUA]Requesting field i where its userdata is nullptr."}},
        {"d.__self = nil", "x = d.nosuch", {}},
        {"d.__self = nil", "d.i = true", {"[Newindex] [LUA]Setting field i where its userdata is nullptr."}},
        {"d.__self = nil", "d.nosuch = true", {}},
        {"d.__self = nil",
         "d.b = nil",
         {"[LuaBase][Warning]Argument 3 is nil", "[Newindex] [LUA]Setting field b where its userdata is nullptr."}},
        // Another class's cell, or another class's proxy handed to these metamethods.
        {"d.__self = other.data.__self", "x = d.i", {"[Index] [LUA]Requesting field i where its userdata is nullptr."}},
        {"d.__self = io.stdout", "d.f = 1", {"[Newindex] [LUA]Setting field f where its userdata is nullptr."}},
        {"", "x = getmetatable(d).__index(other.data, 'i')",
         {"[Index] [LUA]Requesting field i where its userdata is nullptr."}},
        {"", "getmetatable(d).__newindex(other.data, 'f', 2)",
         {"[Newindex] [LUA]Setting field f where its userdata is nullptr."}},
        {"", "x = getmetatable(d).__index(5, 'f')", {"[Index] [LUA]Requesting field f where its userdata is nullptr."}},
    };
    for (const Row& row : rows) {
        // A setup chunk can ruin the proxy, so each row gets its own session and objects; the
        // names registered in SetUp still apply.
        testkit::LuaSession fresh;
        fresh.MakeClass("Probe", nullptr, nullptr);
        fresh.MakeClass("ProbeBase", nullptr, nullptr);
        Probe local;
        ProbeBase localBase;
        Construct(fresh, &local, "Probe", "t", false);
        Construct(fresh, &localBase, "ProbeBase", "other", false);
        ASSERT_TRUE(fresh.Run(std::string("d = t.data ") + row.setup));
        fresh.log.Clear();
        ASSERT_TRUE(fresh.Run(row.access)) << row.access;
        EXPECT_EQ(fresh.Lines(), row.lines) << row.setup << " / " << row.access;
        // In the write rows `x` was never assigned; in the read rows it holds the nil the proxy
        // gave.
        EXPECT_EQ(fresh.Eval("x"), "nil");
        EXPECT_EQ(local.f, 0);
        // A write of `f` that took the other class's object for a Probe could land in this one.
        EXPECT_EQ(localBase.baseValue, 7);
    }
}

TEST_F(Properties, ALongNameIsCutInTheLogLine) {
    const std::string name(1000, 'n');
    // The name has to be registered, or the access would log nothing at all.
    TypeObserver<Probe, int>::getAddr()[name] = &Probe::i;
    ASSERT_TRUE(script.Run("d.__self = nil x = d." + name));
    // Stops the test here when the log is empty, before element 0 is used.
    ASSERT_EQ(script.Lines().size(), 1u);
    // The limit covers the whole line: the text in front of the name takes 30 of the 399
    // characters.
    EXPECT_EQ(script.Lines()[0].size(), 399u);
}

}  // namespace
