#include <gtest/gtest.h>

#include "gadget.h"

#include <cstring>

namespace {

using Lines = std::vector<std::string>;

struct CallCase {
    const char* chunk;  // runs with g, a constructed Gadget
    Lines calls;        // what the Gadget recorded
    Lines lines;        // what was logged, in order
};

std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(MethodAdapter, CountsReadsInOrderAndCallsTheMember) {
    const CallCase cases[] = {
        {"g:Set(5)", {"Set 5"}, {}},
        {"g:Set(5, 7)", {"Set 7"}, {"[operator] [LUA][3]Too much arguments on function Set. Expected 1 got 2"}},
        {"g:Set()",
         {"Set 0"},
         {"[operator] [LUA][3]Too few arguments on function Set. Expected 1 got 0", "At =test line 1 Set",
          "[LuaBase][Warning]Argument 2 is nil"}},
        {"g:Reset(1)", {"Reset"}, {"[operator] [LUA][3]Too much arguments on function Reset. Expected 0 got 1"}},
        {"g:Clip(1, 2, 3, 4)", {"Clip 1 2 3 4"}, {}},
        {"g:Frame(1, 2, 3)", {"Frame 2 3"}, {"[operator] [LUA][3]Too much arguments on function Frame. Expected 2 got 3"}},
        {"g:Frame(9)",
         {"Frame 0 9"},
         {"[operator] [LUA][3]Too few arguments on function Frame. Expected 2 got 1",
          "At =test line 1 Frame", "[LuaBase][Warning]Argument 2 is nil"}},
        {"Gadget.Set(g, 5)", {"Set 5"}, {}},
        {"g:Mixed(1.5, 0, 'word', 258, -1, 0.25)", {"Mixed 1.5 true word 2 4294967295 0.25"}, {}},
        {"g:Shapes({x = 1, y = 2, w = 3, h = 4}, {x = 5, y = 6}, {x = 7.9, y = -8.9})", {"Shapes 1 2 3 4 5 6 7 -8"}, {}},
        {"g:Tint({r = 1, g = 2, b = 3})", {"Tint 1 2 3 255"}, {}},
        // A nil among given values is read where the readers' pops leave it.
        {"g:Clip(1, nil, 3, 4)", {"Clip 1 0 3 4"}, {"At =test line 1 Clip", "[LuaBase][Warning]Argument 3 is nil"}},
        {"g:Shapes(nil, {x = 5, y = 6}, {x = 7, y = 8})",
         {"Shapes 0 0 0 0 5 6 7 8"},
         {"[LuaBase][Warning]Argument 2 is nil"}},
        {"g:Link(g)", {"Link gadget"}, {}},
        {"g:Link(nil)", {"Link null"}, {"[LuaBase][Warning]Argument 2 is nil"}},
        {"g:Kill()", {"Kill Gadget"}, {}},
    };
    for (const CallCase& c : cases) {
        GadgetScript script;
        ASSERT_TRUE(script.Run("g = Gadget()"));
        script.log.Clear();
        ASSERT_TRUE(script.Run(c.chunk)) << c.chunk << "\n" << Joined(script.Lines());
        ASSERT_EQ(Made().size(), 1u);
        EXPECT_EQ(Made()[0]->calls, c.calls) << c.chunk;
        EXPECT_EQ(script.Lines(), c.lines) << c.chunk << "\n" << Joined(script.Lines());
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}

TEST(MethodAdapter, AVoidMethodGivesNilAndReadsNothingBelowItsFrame) {
    GadgetScript script;
    ASSERT_TRUE(script.Run(R"(
        g = Gadget()
        local a, b, c = 'keep', 12, {}
        local r = g:Frame()
        same = a == 'keep' and b == 12 and type(c) == 'table'
        result, count = tostring(r), select('#', g:Set(1)))"));
    EXPECT_EQ(script.Eval("same"), "true");
    EXPECT_EQ(script.Eval("result"), "nil");
    EXPECT_EQ(script.Eval("count"), "1");
    EXPECT_EQ(Made()[0]->calls, (Lines{"Frame 0 0", "Set 1"}));
}

struct SelfCase {
    const char* chunk;
    const char* result;  // the value of r; null: the chunk raises the null-self error
};

// Calls whose slot 1 names no object of the class: void methods raise the
// null-self error, others give their result's value-initialised form, unlogged.
TEST(MethodAdapter, NoObjectBehindSlotOne) {
    const SelfCase cases[] = {
        {"r = Gadget.Set({__self = newproxy()}, 5)", nullptr},
        {"g:destroy() g:destroy() r = g:Set(5)", nullptr},
        {"g:destroy() g:destroy() r = g:Reset()", nullptr},
        {"g:destroy() g:destroy() r = g:Take(p)", nullptr},
        {"r = Gadget.Set(p, 1)", nullptr},
        {"r = Gadget.Kill(p)", nullptr},
        {"g:destroy() g:destroy() r = g:Count()", "0"},
        {"g:destroy() g:destroy() r = g:IsOn()", "false"},
        {"g:destroy() g:destroy() r = g:Half()", "0"},
        {"g:destroy() g:destroy() r = '[' .. g:Name() .. g:Label() .. ']'", "[]"},
        {"g:destroy() g:destroy() local b = g:Box() r = b.x + b.y + b.w + b.h", "0"},
        {"g:destroy() g:destroy() local p = g:Centre() r = p.x + p.y", "0"},
        {"g:destroy() g:destroy() local p = g:Grid() r = p.x + p.y", "0"},
        {"g:destroy() g:destroy() r = g:Me()", "nil"},
        {"g:destroy() g:destroy() r = g:Child('x')", "nil"},
        {"g:destroy() g:destroy() r = next(g:Children())", "nil"},
        {"r = Gadget.Count(p)", "0"},
        {"r = Gadget.Has(p, -7)", "false"},
    };
    for (const SelfCase& c : cases) {
        GadgetScript script;
        ClassRegister<Probe>::RegisterClassOutside(script.L(), "Probe", nullptr, nullptr);
        ASSERT_TRUE(script.Run("g = Gadget() p = Probe()"));
        script.log.Clear();
        const bool ran = script.Run(c.chunk);
        EXPECT_EQ(ran, c.result != nullptr) << c.chunk;
        if (c.result == nullptr) {
            ASSERT_FALSE(script.Lines().empty()) << c.chunk;
            EXPECT_EQ(script.Lines()[0].rfind("[Pcall] Lua error: :c [LUA]Could not call function because self reference "
                                            "is a nullpointer. -> [",
                                            0),
                      0u)
                << c.chunk << "\n" << Joined(script.Lines());
        } else {
            EXPECT_EQ(script.Eval("r"), c.result) << c.chunk;
            EXPECT_TRUE(script.Lines().empty()) << c.chunk << "\n" << Joined(script.Lines());
        }
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}

// Slot 1 without any "__self" cell (the class table, a plain table): the adapter
// is not run; the closure logs the deleted-reference line and gives nil.
TEST(MethodAdapter, NoCellAtAllSkipsTheAdapter) {
    for (const char* chunk : {"r = Gadget:Set(5)", "r = Gadget.Set({}, 5)", "r = Gadget.Count({})"}) {
        GadgetScript script;
        ASSERT_TRUE(script.Run(chunk)) << chunk;
        EXPECT_EQ(script.Eval("r"), "nil");
        ASSERT_EQ(script.Lines().size(), 1u) << chunk;
        EXPECT_NE(script.Lines()[0].find("could not call function because of an deleted reference"), std::string::npos);
    }
}

struct ResultCase {
    const char* expression;  // evaluated with g a Gadget and f a Fancy
    const char* value;
};

TEST(MethodResult, EveryKindReachesTheScriptAsOneValue) {
    const ResultCase cases[] = {
        {"g:IsOn()", "true"},
        {"g:Count()", "-7"},
        {"g:Big()", "4294967295"},
        {"g:Byte()", "255"},
        {"g:Half()", "0.5"},
        {"g:Address() == g.id", "true"},
        {"g:Name()", "a"},
        {"select('#', g:Name())", "1"},
        {"g:Label()", "a"},
        {"g:Box().x .. ',' .. g:Box().y .. ',' .. g:Box().w .. ',' .. g:Box().h", "1,2,3,4"},
        {"g:Centre().x .. ',' .. g:Centre().y", "1.5,-2.5"},
        {"g:Grid().x .. ',' .. g:Grid().y", "3,4"},
        {"g:Box() ~= g:Box()", "true"},
        {"g:Me() == g", "true"},
        // Me gives the Gadget part: a handle of the base never passes for a Fancy.
        {"f:Me() ~= f and f:Me():Count()", "0"},
        {"g:Child('nobody')", "nil"},
        {"g:Has(-7)", "true"},
        {"f:Kind()", "2"},
        {"g:Kind()", "1"},
        {"f:Name()", "gadget"},
        {"f:Address() == f.id", "false"},
    };
    for (const ResultCase& c : cases) {
        GadgetScript script;
        ASSERT_TRUE(script.Run("g = Gadget() f = Fancy()"));
        Made()[0]->label = std::string("a\0b", 3);
        ASSERT_EQ(script.Eval(c.expression), c.value) << c.expression << "\n" << Joined(script.Lines());
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}

TEST(MethodResult, AFlipHasNoScriptFormAndLogsEachCall) {
    GadgetScript script;
    ASSERT_TRUE(script.Run("g = Gadget()\nr = g:Flip()"));
    EXPECT_EQ(script.Eval("r"), "nil");
    EXPECT_EQ(script.Lines(), (Lines{"At =test line 2 Flip", "[Ret] [GenericLuaReturner]Undefined type called 16SDL_RendererFlip."}));
}

TEST(MethodResult, ObjectsAndArraysOfObjects) {
    GadgetScript script;
    ASSERT_TRUE(script.Run("g = Gadget() a = Gadget() b = Gadget()"));
    Gadget* g = Made()[0];
    Made()[1]->label = "a";
    Made()[2]->label = "b";
    g->children = {Made()[1], nullptr, Made()[2]};
    ASSERT_TRUE(script.Run(R"(
        kids = g:Children()
        again = g:Children()
        child = g:Child('b'))"));
    EXPECT_EQ(script.Eval("kids[1] == a and kids[3] == b and kids[2] == nil"), "true");
    EXPECT_EQ(script.Eval("kids ~= again and again[1] == a"), "true");
    EXPECT_EQ(script.Eval("child == b"), "true");
    // An object no script has seen yet gets a new instance, with its class's methods.
    auto* stranger = new Gadget();
    LuaReferenceCounter<Gadget>::Get().Own(stranger);
    stranger->label = "stranger";
    g->children = {stranger};
    ASSERT_TRUE(script.Run("s = g:Children()[1] t = g:Child('stranger')"));
    EXPECT_EQ(script.Eval("s:Name()"), "stranger");
    EXPECT_EQ(script.Eval("getmetatable(s) == Gadget and s == t"), "true");
    EXPECT_EQ(script.Eval("s.type"), "6Gadget");
    LuaReferenceCounter<Gadget>::Get().refs.erase(LuaReferenceCounter<Gadget>::Key(stranger));
    g->children.clear();
    script.Close();
    delete stranger;
}

// The Gadget part of a Fancy does not start at the object's address: members of
// the base must run on that part, and a Fancy passes as a Gadget argument.
TEST(MethodAdapter, BaseMembersRunOnTheBasePart) {
    GadgetScript script;
    ASSERT_TRUE(script.Run("f = Fancy() g = Gadget() f:Set(3) f:Kill() g:Link(f) f:Link(g)"));
    auto* fancy = static_cast<FancyGadget*>(Made()[0]);
    EXPECT_NE(static_cast<void*>(static_cast<Gadget*>(fancy)), static_cast<void*>(fancy));
    Made()[1]->label = "plain";
    fancy->label = "fancy";
    ASSERT_TRUE(script.Run("g:Link(f) f:Link(g)"));
    EXPECT_EQ(fancy->calls, (Lines{"Set 3", "Kill Fancy", "Link gadget", "Link plain"}));
    EXPECT_EQ(Made()[1]->calls, (Lines{"Link gadget", "Link fancy"}));
}

// Arguments that own memory are released before the null-self error is raised.
TEST(MethodAdapter, TheNullSelfErrorReleasesTheArguments) {
    GadgetScript script;
    ClassRegister<Probe>::RegisterClassOutside(script.L(), "Probe", nullptr, nullptr);
    ASSERT_TRUE(script.Run("p = Probe() g = Gadget()"));
    const int before = Probe::alive;
    ASSERT_TRUE(script.Run("g:Take(p)"));
    EXPECT_EQ(Made()[0]->calls, (Lines{"Take 0 "}));
    EXPECT_EQ(Probe::alive, before);
    ASSERT_TRUE(script.Run("g:destroy() g:destroy()"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(script.Run("g:Take(p)"));
        EXPECT_FALSE(script.Run("g:Mixed(1, true, string.rep('long text ', 20), 1, 1, 1)"));
    }
    EXPECT_EQ(Probe::alive, before);
}

// A member or function that runs script code keeps its object arguments alive:
// a destroyed argument nobody else holds is collected only after the call.
struct Hooked : Gadget {
    static inline int aliveAfterHook = -1;
    static void Touch(Gadget* other) {
        LuaCaller::CallGlobalField(LuaManager::L, "hook");
        aliveAfterHook = Gadget::alive;
        if (other != nullptr) other->Note("poked");
    }
    void Poke(Gadget* other) { Touch(other); }
};

TEST(MethodAdapter, ArgumentsOutliveScriptCodeTheCallRuns) {
    GadgetScript script;
    ClassRegister<Hooked>::RegisterClassOutside(script.L(), "Hooked", &MakeOwned<Hooked>, nullptr);
    ClassRegister<Hooked>::RegisterClassMethod(script.L(), "Hooked", "Poke", &Hooked::Poke);
    LambdaRegister(script.L(), "poke", [](Gadget* other) { Hooked::Touch(other); });
    lua_newtable(script.L());
    lua_setglobal(script.L(), "g_hooked");
    GlobalMethodRegister::RegisterGlobalTableMethod(script.L(), "g_hooked", "Poke",
                                                    [](Gadget* other) { Hooked::Touch(other); });
    ASSERT_TRUE(script.Run("function hook() collectgarbage() collectgarbage() end h = Hooked() "
                           "function lone() local t = Gadget() t:destroy() return t end"));
    for (const char* call : {"h:Poke(lone())", "poke(lone())", "g_hooked.Poke(lone())", "g_hooked:Poke(lone())"}) {
        const int before = Gadget::alive;
        Hooked::aliveAfterHook = -1;
        ASSERT_TRUE(script.Run(call)) << call;
        ASSERT_EQ(Hooked::aliveAfterHook, before + 1) << call;
        EXPECT_EQ(Made().back()->calls, (Lines{"poked"})) << call;
        ASSERT_TRUE(script.Run("collectgarbage() collectgarbage()"));
        EXPECT_EQ(Gadget::alive, before) << call;
        EXPECT_EQ(lua_gettop(script.L()), 0) << call;
    }
}

}  // namespace

// A "__self" that slot 1 only reaches through its metatable is read as an ordinary
// field read finds it: the method runs on the object it names, and on nothing when
// what it finds is no object.
TEST(MethodAdapter, ASelfReachedThroughAMetatableIsTheObjectItNames) {
    struct Case {
        const char* chunk;
        const char* result;  // the value of r; null: the chunk raises the null-self error
        const char* call;    // what g then noted; null: nothing
    };
    const Case cases[] = {
        {"r = Gadget.Set(setmetatable({}, {__index = g}), 5)", "nil", "Set 5"},
        {"r = Gadget.Frame(setmetatable({}, {__index = g}), 1, 2)", "nil", "Frame 1 2"},
        {"r = Gadget.Reset(setmetatable({}, {__index = g}))", "nil", "Reset"},
        {"r = Gadget.Count(setmetatable({}, {__index = g}))", "-7", nullptr},
        {"r = Gadget.Count(setmetatable({}, {__index = function() return g.__self end}))", "-7", nullptr},
        {"r = setmetatable({}, {__index = g}):Set(6)", "nil", "Set 6"},
        // Found, but no engine object: a userdata of another kind raises the null-self
        // error; anything else is the deleted reference the closure itself reports.
        {"r = Gadget.Set(setmetatable({}, {__index = {__self = io.stdout}}), 5)", nullptr, nullptr},
        {"r = Gadget.Set(setmetatable({}, {__index = {__self = 5}}), 5)", "5", nullptr},
        {"r = Gadget.Set(setmetatable({}, {__index = function() return nil end}), 5)", "nil", nullptr},
    };
    for (const Case& c : cases) {
        GadgetScript script;
        ASSERT_TRUE(script.Run("g = Gadget()"));
        script.log.Clear();
        const bool ran = script.Run(c.chunk);
        EXPECT_EQ(ran, c.result != nullptr) << c.chunk;
        if (c.result != nullptr) {
            EXPECT_EQ(script.Eval("r"), c.result) << c.chunk;
        }
        EXPECT_EQ(Made()[0]->calls, c.call != nullptr ? Lines{c.call} : Lines{}) << c.chunk;
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}
