/*
 * Conversion of Lua arguments to C++ values by the GenericLuaGetter readers. Read runs one reader
 * inside a function called from a script and returns the value, the lines it logged and whether it
 * took the argument off the stack. Check compares these with a table of rows; types that need
 * other comparisons have loops of their own. Tests on script instances pass MakeInstances as the
 * setup, which wraps the global objects below in a new session. The last test calls readers with
 * no argument at all.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "objects/gameobject.h"
#include "probe.h"
#include "script/luacaller.h"
#include "script/luagetter.h"
#include "support/luasession.h"

using testkit::LuaSession;

namespace {

using Lines = std::vector<std::string>;

template <class T>
struct Reading {
    T value{};
    Lines lines;
    // True when the reader left the stack exactly one value lower than it found it.
    bool popped = false;
};

// Calls the reader from a bound function, as an adapter does: `args` are the
// script's arguments and the reader takes the last one.
template <class T>
Reading<T> Read(const std::string& args, const std::function<void(LuaSession&)>& setup = nullptr) {
    // A session per call, so globals and log lines cannot carry over from one row to the next.
    LuaSession script;
    if (setup) setup(script);
    Reading<T> reading;
    std::function<int(lua_State*)> adapter = [&](lua_State* L) {
        // This name ends the position line in `kAt` and also stands before the arrow in messages
        // such as `[Probe->9TextStyle]`; it is not the type being read.
        LuaManager::lastCalled = "Probe";
        const int before = lua_gettop(L);
        // Setup may have logged already; from here on the lines belong to the reader.
        script.log.Clear();
        // The index is relative, but messages give the position counted from the first argument:
        // for `read({}, nil)` the warning says Argument 2.
        reading.value = GenericLuaGetter<T>::Call(L, -1, true);
        reading.lines = script.Lines();
        // With a single argument `before` is 1, so the top must now be 0.
        reading.popped = lua_gettop(L) == before - 1;
        return 0;
    };
    script.Bind("read", &adapter, &LuaCaller::BaseEmpty<1>);
    // A failed run is reported but does not stop the test; the caller then gets the default
    // reading. The chunk name has to agree with `kAt`.
    EXPECT_TRUE(script.Run("read(" + args + ")", "@readers.lua")) << args;
    return reading;
}

const std::string kAt = "At @readers.lua line 1 Probe";
// For readers that log where the script stood before the warning itself, such as those for numbers
// and strings.
Lines NilWithPosition(int argument) { return {kAt, "[LuaBase][Warning]Argument " + std::to_string(argument) + " is nil"}; }
Lines Refused(int argument) {
    return {"[LuaBase][Warning]Argument " + std::to_string(argument) + " is no finite number; 0 instead"};
}
// For readers that log the warning alone, such as those for bool, rectangles and class instances.
Lines Nil(int argument) { return {"[LuaBase][Warning]Argument " + std::to_string(argument) + " is nil"}; }

template <class T>
struct Row {
    const char* args;
    T value;
    Lines lines;
    // Taking the argument off the stack is the usual outcome, so only rows that expect otherwise
    // need to say so.
    bool popped = true;
};

// T needs operator==, which is why SDL_Color and Probe are compared member by member elsewhere.
template <class T>
void Check(const std::vector<Row<T>>& rows) {
    for (const Row<T>& row : rows) {
        const Reading<T> reading = Read<T>(row.args);
        EXPECT_EQ(reading.value, row.value) << row.args;
        EXPECT_EQ(reading.lines, row.lines) << row.args;
        EXPECT_EQ(reading.popped, row.popped) << row.args;
    }
}

// Nil reads as -1 for float, double and the unsigned types, but as 0 for int. Text that is no
// number and tables give 0 without a warning.
TEST(Readers, Numbers) {
    Check<float>({
        {"nil", -1.0f, NilWithPosition(1)},
        {"{}, nil", -1.0f, NilWithPosition(2)},
        {"2.5", 2.5f, {}},
        {"'3.25'", 3.25f, {}},
        {"'abc'", 0.0f, {}},
        {"{}", 0.0f, {}},
        // What is not finite, or no float holds, would put a body out of every range.
        {"1e300", 0.0f, Refused(1)},
        {"-1/0", 0.0f, Refused(1)},
        {"0/0", 0.0f, Refused(1)},
    });
    // 1e300 is refused for float but fits a double; only what is not finite is refused here.
    Check<double>({{"nil", -1.0, NilWithPosition(1)}, {"1e300", 1e300, {}}, {"0/0", 0.0, Refused(1)}});
    // Fractions are cut toward zero, so -2.7 gives -2. Numbers out of range stop at the nearest
    // limit and NaN gives 0, all without a log line.
    Check<int>({
        {"nil", 0, NilWithPosition(1)},
        {"'12'", 12, {}},
        {"{}", 0, {}},
        {"2.7", 2, {}},
        {"-2.7", -2, {}},
        {"1e30", INT_MAX, {}},
        {"-1e30", INT_MIN, {}},
        {"1/0", INT_MAX, {}},
        {"0/0", 0, {}},
    });
    // Small overflows wrap: 300 - 256 = 44, and -1 becomes 255. The result for 1e30 is 255, which
    // is the low byte of INT_MAX.
    Check<unsigned char>({
        {"nil", 255, NilWithPosition(1)},
        {"256", 0, {}},
        {"-1", 255, {}},
        {"300", 44, {}},
        {"1e30", 255, {}},
        {"0/0", 0, {}},
    });
    // 2147483648 must survive, so the value cannot pass through a signed 32-bit int on its way.
    // Wrapping is modulo 2^32: 4294967296 gives 0 and -1 gives 4294967295.
    Check<unsigned int>({
        {"nil", 4294967295u, NilWithPosition(1)},
        {"-1", 4294967295u, {}},
        {"4294967296", 0u, {}},
        {"2147483648", 2147483648u, {}},
        {"1e300", 4294967295u, {}},
        {"-1e300", 0u, {}},
        {"0/0", 0u, {}},
    });
}

TEST(Readers, BooleansAndStrings) {
    // Lua's own truth rule: only nil and false are false, so 0 and the empty string read as true.
    Check<bool>({
        {"nil", false, Nil(1)},
        {"0", true, {}},
        {"''", true, {}},
        {"false", false, {}},
        {"{}", true, {}},
    });
    // The text ends at the first zero byte, so `'a\0b'` gives "a". Nil gives the word "nil",
    // whereas tables, booleans and functions give an empty string without a warning.
    Check<std::string>({
        {"nil", "nil", NilWithPosition(1)},
        {"2.5", "2.5", {}},
        {"12", "12", {}},
        {"'a\\0b'", "a", {}},
        {"{}", "", {}},
        {"true", "", {}},
        {"print", "", {}},
    });
}

TEST(Readers, PointsRectanglesAndColours) {
    using Rect = GenericRect<float>;
    // Fields are found by name: missing ones stay 0, `h = '4'` is converted, and the positional
    // `{1, 2, 3, 4}` sets nothing. Keys that are not strings are passed over without harm to the
    // rest.
    Check<Rect>({
        {"nil", Rect{}, Nil(1)},
        {"5", Rect{}, {"[LuaBase][Warning]Argument 1 is not a table"}},
        {"{x = 1, y = 2}", Rect{1, 2, 0, 0}, {}},
        {"{x = 1, y = 2, w = 3, h = '4'}", Rect{1, 2, 3, 4}, {}},
        {"{1, 2, 3, 4}", Rect{}, {}},
        {"{[true] = 1, [{}] = 2, x = 0/0}", Rect{}, {"[LuaBase][Warning]Field 1 is no finite number; 0 instead"}},
    });
    using PointF = GenericPoint<float>;
    // The float point logs its position and a `[Point]` tag; the int point below does neither.
    Check<PointF>({
        {"nil", PointF(), {kAt, "[LuaBase][Warning][Point]Argument 1 is nil"}},
        {"5", PointF(), {kAt, "[LuaBase][Warning][Point]Argument 1 is not a table"}},
        {"{x = 1, y = 2, z = 3}", PointF(1, 2), {}},
        {"{1, 2}", PointF(), {}},
    });
    using PointI = GenericPoint<int>;
    Check<PointI>({
        {"nil", PointI(), Nil(1)},
        {"'x'", PointI(), {"[LuaBase][Warning]Argument 1 is not a table"}},
        {"{x = 2.7, y = -2.7}", PointI(2, -2), {}},
        {"{x = 1e30}", PointI(INT_MAX, 0), {}},
    });
    struct ColourRow {
        const char* args;
        SDL_Color value;
        Lines lines;
    };
    // A missing alpha is 255, not 0, and so is the alpha of a refused argument. Channels wrap as
    // an unsigned char does: 300 gives 44, -1 gives 255.
    const ColourRow colours[] = {
        {"{r = 300}", {44, 0, 0, 255}, {}},
        {"{}", {0, 0, 0, 255}, {}},
        {"{r = 1, g = 2, b = 3, a = -1}", {1, 2, 3, 255}, {}},
        {"nil", {0, 0, 0, 255}, {kAt, "[LuaBase][Warning][SDL_Color]Argument 1 is nil"}},
        {"'red'", {0, 0, 0, 255}, {kAt, "[LuaBase][Warning][SDL_Color]Argument 1 is not a table"}},
    };
    for (const ColourRow& row : colours) {
        const Reading<SDL_Color> reading = Read<SDL_Color>(row.args);
        EXPECT_EQ(reading.value.r, row.value.r) << row.args;
        EXPECT_EQ(reading.value.g, row.value.g) << row.args;
        EXPECT_EQ(reading.value.b, row.value.b) << row.args;
        EXPECT_EQ(reading.value.a, row.value.a) << row.args;
        EXPECT_EQ(reading.lines, row.lines) << row.args;
        EXPECT_TRUE(reading.popped);
    }
}

// Globals for the instance rows: an instance of each kind, made as the engine makes them.
Probe g_probe;
// Global, so pointers read from a script can still be compared and followed after Read has closed
// its session.
ProbeBase g_base;
ProbeDerived g_derived;
TestObject g_object;

// The class tables come first because Construct fetches them by name as globals. An ASSERT failing
// in here leaves only this function, and the reader still runs.
void MakeInstances(LuaSession& script) {
    // Differs from the default 0, so a copied Probe can be told from an empty one.
    g_probe.i = 5;
    script.MakeClass("Probe", nullptr, nullptr);
    script.MakeClass("ProbeBase", nullptr, nullptr);
    script.MakeClass("GameObject", nullptr, nullptr);
    Construct(script, &g_probe, "Probe", "probe", false);
    Construct(script, &g_base, "ProbeBase", "base", false);
    // Filed under the base's class name: scripts see a ProbeDerived as a ProbeBase.
    Construct(script, &g_derived, "ProbeBase", "derived", false);
    Construct(script, &g_object, "GameObject", "object", false);
    // Four damaged handles: a good cell with a false type text, a good type text with the wrong
    // cell, a `__self` that is no userdata, and a userdata that belongs to Lua's io library.
    ASSERT_TRUE(script.Run("wrongType = {__self = probe.__self, type = '6Sprite'}"
                           "wrongCell = {__self = base.__self, type = '5Probe'}"
                           "noCell = {__self = 5}"
                           "foreign = {__self = io.stdout, type = '5Probe'}"));
}

// Both the type text and the cell are checked, and the warning names whichever disagreed: 6Sprite
// comes from the text, 9ProbeBase from the cell. A number, or a table without a usable `__self`,
// stays on the stack; the other rows are popped.
TEST(Readers, ObjectsByValue) {
    struct ObjectRow {
        const char* args;
        int i;
        Lines lines;
        bool popped;
    };
    const ObjectRow rows[] = {
        {"probe", 5, {}, true},
        {"nil", 0, Nil(1), true},
        {"5", 0, {kAt, "[LuaBase][Warning][Probe->5Probe]Undefined type. Returning as number."}, false},
        {"{}", 0, {"[LuaBase][Warning] __self is not in the table"}, false},
        {"noCell", 0, {"No obj", "[LuaBase][Warning] __self is not in the table"}, false},
        {"wrongType", 0, {"[LuaBase][Warning] Type base is not 5Probe Instead is 6Sprite."}, true},
        {"wrongCell", 0, {"[LuaBase][Warning] Type base is not 5Probe Instead is 9ProbeBase."}, true},
        {"foreign", 0, {}, true},
    };
    for (const ObjectRow& row : rows) {
        const Reading<Probe> reading = Read<Probe>(row.args, MakeInstances);
        EXPECT_EQ(reading.value.i, row.i) << row.args;
        EXPECT_EQ(reading.lines, row.lines) << row.args;
        EXPECT_EQ(reading.popped, row.popped) << row.args;
    }
}

TEST(Readers, PointersPassOnlyAsTheirOwnClassOrABase) {
    EXPECT_EQ(Read<GameObject*>("object", MakeInstances).value, &g_object);
    const Reading<ProbeBase*> derived = Read<ProbeBase*>("derived", MakeInstances);
    // ProbeBase is the second base of ProbeDerived, so the pointer has to be moved by its offset.
    // The address of the whole object would point at the Padding part, and `baseValue` would not
    // read as 7.
    EXPECT_EQ(derived.value, static_cast<ProbeBase*>(&g_derived));
    EXPECT_EQ(derived.value->baseValue, 7);

    struct PointerRow {
        const char* args;
        Lines lines;
        bool popped;
    };
    const PointerRow rows[] = {
        {"nil", Nil(1), true},
        {"{}, 5", {"[LuaBase][Warning][10GameObject]Argument 2 is not a table"}, true},
        {"{}", {"[LuaBase][Warning] __self is not in the table"}, false},
        {"probe", {"[LuaBase][Warning] Type base is not 10GameObject Instead is 5Probe."}, true},
        {"foreign", {}, true},
    };
    for (const PointerRow& row : rows) {
        const Reading<GameObject*> reading = Read<GameObject*>(row.args, MakeInstances);
        // Whatever the reason for the refusal, the caller gets a null pointer.
        EXPECT_EQ(reading.value, nullptr) << row.args;
        EXPECT_EQ(reading.lines, row.lines) << row.args;
        EXPECT_EQ(reading.popped, row.popped) << row.args;
    }
    EXPECT_EQ(Read<LuaUi*>("3").lines, Lines{"[LuaBase][Warning][5LuaUi]Argument 1 is not a table"});
}

// A number is accepted as an enumeration, but with a warning and without being popped. Nil and a
// class instance give the zero value instead.
TEST(Readers, EnumerationsComeAsNumbers) {
    const Reading<TextStyle> style = Read<TextStyle>("1");
    EXPECT_EQ(style.value, TextStyle::Shaded);
    EXPECT_EQ(style.lines, (Lines{kAt, "[LuaBase][Warning][Probe->9TextStyle]Undefined type. Returning as number."}));
    EXPECT_FALSE(style.popped);

    const Reading<SDL_RendererFlip> flip = Read<SDL_RendererFlip>("nil");
    EXPECT_EQ(flip.value, SDL_FLIP_NONE);
    EXPECT_EQ(flip.lines, Nil(1));

    const Reading<SDL_RendererFlip> fromInstance = Read<SDL_RendererFlip>("probe", MakeInstances);
    EXPECT_EQ(fromInstance.value, SDL_FLIP_NONE);
    EXPECT_EQ(fromInstance.lines, Lines{"[LuaBase][Warning] Type base is not 16SDL_RendererFlip Instead is 5Probe."});
}

// SDL_RendererFlip has no fixed underlying type: any number but its three values
// would be an invalid enum. Such a number is refused like any bad argument.
TEST(Readers, AFlipIsOneOfItsThreeValues) {
    // Logged for any number, valid or not, so the good rows below expect it as well.
    const std::string undefined = "[LuaBase][Warning][Probe->16SDL_RendererFlip]Undefined type. Returning as number.";
    // Builds the three lines of a refusal in order: position, undefined type, then the number that
    // was turned down.
    const auto refused = [&](const std::string& number) {
        const std::string line = "[LuaBase][Warning][16SDL_RendererFlip]Argument 1: " + number;
        return Lines{kAt, undefined, line + " is none of its values; 0 instead"};
    };
    // In the last row the number is brought into int range before it is tested, so the message
    // shows 2147483647 rather than 2^40.
    const std::vector<Row<SDL_RendererFlip>> rows = {
        {"0", SDL_FLIP_NONE, {kAt, undefined}, false},
        {"1", SDL_FLIP_HORIZONTAL, {kAt, undefined}, false},
        {"2", SDL_FLIP_VERTICAL, {kAt, undefined}, false},
        {"3", SDL_FLIP_NONE, refused("3"), false},
        {"-1", SDL_FLIP_NONE, refused("-1"), false},
        {"7", SDL_FLIP_NONE, refused("7"), false},
        {"2^40", SDL_FLIP_NONE, refused("2147483647"), false},
    };
    Check(rows);
}

// With no arguments, index -1 has nothing of this call to refer to. The readers must then neither
// take a value from the caller nor pop one.
TEST(Readers, NeverReadBelowTheCallersFrame) {
    LuaSession script;
    // Any start value but 0 will do, so that the 0 expected later can only come from the reader.
    int value = -5;
    std::function<int(lua_State*)> adapter = [&](lua_State* L) {
        value = GenericLuaGetter<int>::Call(L, -1, true);
        GenericLuaGetter<GameObject*>::Call(L, -1, true);
        GenericLuaGetter<Probe>::Call(L, -1, true);
        // The height is taken before the push, so 0 means the three readers left the empty frame
        // as it was.
        lua_pushinteger(L, lua_gettop(L));
        return 1;
    };
    script.Bind("read", &adapter, &LuaCaller::BaseEmpty<1>);
    // `keep` is a local of the calling chunk; the assert fails if a reader disturbed it.
    ASSERT_TRUE(script.Run("local keep = 'kept' height = read() assert(keep == 'kept')"));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(script.Eval("height"), "0");
}

}  // namespace
