// A script-driven game object: the engine asks, the object's script instance
// answers, and the engine's own liveness wins over the script's.
#include <gtest/gtest.h>

#include "core/app/gamebase.h"
#include "core/camera.h"
#include "probe.h"
#include "script/luacaller.h"
#include "script/luaprelude.h"
#include "scriptdriven.h"
#include "support/luasession.h"
#include "support/pushedstate.h"

namespace {

// A level-like state whose second pool manager has a small LuaObject pool.
class PoolState : public State {
public:
    explicit PoolState(int slots) {
        if (slots > 0) statePoolManager.Register<LuaObject>(slots);
    }
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

// A state without a second pool manager.
class PlainState : public GenericState {
public:
    void Update(float) override {}
    void Render() override {}
    void Begin() override {}
    void End() override {}
};

class LuaObjectTest : public ::testing::Test {
protected:
    explicit LuaObjectTest(GenericState* state = new PoolState(3)) : pushed(state) { classes.MakeStateTable(state); }
    // The object made by `NewLuaObject(x, y)`, kept in the global `name`.
    LuaObject* Make(const std::string& name, int x = 0, int y = 0) {
        EXPECT_TRUE(script.Run(name + " = NewLuaObject(" + std::to_string(x) + ", " + std::to_string(y) + ")"));
        return classes.Object<LuaObject>(name);
    }

    testkit::LuaSession script;
    ScriptDriven classes{script};
    testkit::PushedState pushed;
};

TEST_F(LuaObjectTest, LivenessIsTheScriptsUntilTheEngineKillsTheObject) {
    struct Row {
        const char* body;
        bool dead;
        size_t lines;
    };
    const Row rows[] = {
        {"", false, 0},
        {"function o:IsDead() asked = asked + 1 end", false, 0},
        {"function o:IsDead() asked = asked + 1 return false end", false, 0},
        {"function o:IsDead() asked = asked + 1 return 0 end", true, 0},
        {"function o:IsDead() asked = asked + 1 return 'no' end", true, 0},
        {"function o:IsDead() asked = asked + 1 error('broken') end", false, 2},
    };
    for (const Row& row : rows) {
        LuaObject* object = Make("o");
        ASSERT_NE(object, nullptr);
        script.log.Clear();
        ASSERT_TRUE(script.Run(std::string("asked = 0 ") + row.body));
        EXPECT_EQ(object->IsDead(), row.dead) << row.body;
        EXPECT_EQ(script.Lines().size(), row.lines) << row.body;
        ASSERT_TRUE(script.Run("o:Destroy() asked = 0"));
        EXPECT_TRUE(object->IsDead()) << row.body;
        EXPECT_EQ(script.Eval("asked"), "0") << "a killed object does not ask its script";
    }
    LuaObject free;
    EXPECT_TRUE(free.IsDead()) << "the pools' default object is a free slot";
    LuaObject placed(1, 2);
    placed.Kill();
    EXPECT_TRUE(placed.IsDead());
}

TEST_F(LuaObjectTest, IsAnswersItsOwnTypeAndAsksTheScriptForOthers) {
    LuaObject* object = Make("o");
    ASSERT_TRUE(script.Run("asked = {}"));
    EXPECT_TRUE(object->Is(Types::Get<LuaObject>()));
    EXPECT_FALSE(object->Is(42)) << "no Is method: false";
    ASSERT_TRUE(script.Run("function o:Is(kind) asked[#asked + 1] = kind return kind == 42 end"));
    EXPECT_TRUE(object->Is(42));
    EXPECT_FALSE(object->Is(7));
    EXPECT_TRUE(object->Is(Types::Get<LuaObject>()));
    EXPECT_EQ(script.Eval("table.concat(asked, ',')"), "42,7");
}

TEST_F(LuaObjectTest, EventsCarryTheirArgumentsToTheScript) {
    LuaObject* object = Make("o", 3, 4);
    LuaObject* other = Make("p", 5, 6);
    TestObject engineObject;
    ASSERT_TRUE(script.Run(R"lua(
        got = {}
        local function keep(name)
            return function(self, ...)
                got[#got + 1] = {name = name, n = select('#', ...), ...}
            end
        end
        for _, name in ipairs({'Update', 'Render', 'NotifyCollision', 'NotifyDamage'}) do o[name] = keep(name) end
    )lua"));
    object->Update(2.5f);
    object->Render();
    object->NotifyCollision(other);
    object->NotifyCollision(&engineObject);
    object->NotifyCollision(&engineObject);
    object->NotifyCollision(nullptr);
    object->NotifyDamage(other, 30);
    EXPECT_EQ(script.Eval("#got"), "7");
    EXPECT_EQ(script.Eval("got[1].name .. got[1].n .. ':' .. got[1][1]"), "Update1:2.5");
    EXPECT_EQ(script.Eval("got[2].name .. got[2].n"), "Render0");
    EXPECT_EQ(script.Eval("rawequal(got[3][1], p)"), "true") << "a script object arrives as its own instance";
    EXPECT_EQ(script.Eval("got[3][1].type"), "9LuaObject");
    EXPECT_EQ(script.Eval("got[4][1].type"), "10GameObject");
    EXPECT_EQ(script.Eval("rawequal(got[4][1], got[5][1])"), "true");
    EXPECT_EQ(script.Eval("got[6].n .. tostring(got[6][1])"), "1nil");
    EXPECT_EQ(script.Eval("got[7].name .. got[7].n"), "NotifyDamage1") << "the amount stays with the engine";
    EXPECT_EQ(script.Eval("rawequal(got[7][1], p)"), "true");
    EXPECT_EQ(object->GetBox(), (GenericRect<float>{3, 4, 1, 1}));
}

TEST_F(LuaObjectTest, ADeadSlotIsReusedAndAFullPoolRefuses) {
    LuaObject* a = Make("a");
    LuaObject* b = Make("b");
    LuaObject* c = Make("c");
    EXPECT_EQ(script.Eval("a:GetPoolIndex() .. b:GetPoolIndex() .. c:GetPoolIndex()"), "012");
    script.log.Clear();
    EXPECT_EQ(Make("d"), nullptr);
    EXPECT_EQ(script.Eval("d"), "nil");
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_EQ(script.Lines()[0], "[ERROR] Maximum pool reached - 9LuaObject [2:3]");

    ASSERT_TRUE(script.Run("b:Destroy() e = NewLuaObject(9, 9)"));
    LuaObject* e = classes.Object<LuaObject>("e");
    EXPECT_EQ(e, b) << "the dead slot holds the new object";
    EXPECT_EQ(script.Eval("e:GetPoolIndex()"), "1");
    EXPECT_EQ(script.Eval("e.id == b.id"), "true");
    EXPECT_EQ(e->GetX(), 9);
    EXPECT_FALSE(e->IsDead());
    EXPECT_FALSE(a->IsDead());
    EXPECT_FALSE(c->IsDead());
}

// The engine's own prelude in place, as the script start-up leaves it: the state
// where the engine may answer liveness without a script call.
class LuaObjectUnderThePrelude : public LuaObjectTest {
protected:
    explicit LuaObjectUnderThePrelude(int slots = 3) : LuaObjectTest(new PoolState(slots)) {
        EXPECT_TRUE(script.Run(LuaPrelude::kPrelude));
        LuaCaller::RememberFieldCaller(script.L());
    }
    PoolManager& Pools() { return *pushed.state->GetStatePoolManager(); }
    // Counts every function the interpreter enters, C functions included.
    void CountCalls() {
        ASSERT_TRUE(script.Run("calls = 0 debug.sethook(function() calls = calls + 1 end, 'c')"));
    }
    std::string Calls() {
        lua_sethook(script.L(), nullptr, 0, 0);
        return script.Eval("calls");
    }
};

TEST_F(LuaObjectUnderThePrelude, TheScriptsIsDeadDecidesWhereverItIsDefinedAndWhenever) {
    struct Row {
        const char* name;
        const char* script;  // run after the spawn of o
        bool dead;
        bool asked;  // whether the interpreter was entered at all
        const char* check;
        const char* expected;
    };
    const Row rows[] = {
        {"none", "", false, false, "1", "1"},
        {"added after spawn", "function o:IsDead() return true end", true, true, "1", "1"},
        {"added and removed", "function o:IsDead() return true end o.IsDead = nil", false, false, "1", "1"},
        {"on the bound class", "LuaObject.IsDead = function() return 0 end", true, true, "1", "1"},
        {"on a script class", "Kind = {IsDead = function(self) return self == o end} setmetatable(o, {__index = Kind})",
         true, true, "1", "1"},
        {"behind an __index function",
         "looked = {} setmetatable(o, {__index = function(t, k) looked[#looked + 1] = k end})", false, true,
         "table.concat(looked, ',')", "IsDead"},
        {"the prelude's caller replaced", "CallFromField = function(s, i, event) seen = event return true end", true,
         true, "seen", "IsDead"},
        {"the prelude's caller wrapped",
         "local own = CallFromField CallFromField = function(...) seen = select(3, ...) return own(...) end", false,
         true, "seen", "IsDead"},
        {"the instance gone from its state", "for _, t in pairs(__REFS) do t[o.id] = nil end", false, false, "1", "1"},
    };
    ASSERT_TRUE(script.Run("ownCaller = CallFromField"));
    for (const Row& row : rows) {
        LuaObject* object = Make("o");
        ASSERT_NE(object, nullptr) << row.name;
        ASSERT_TRUE(script.Run(row.script)) << row.name;
        CountCalls();
        EXPECT_EQ(object->IsDead(), row.dead) << row.name;
        EXPECT_EQ(Calls() != "0", row.asked) << row.name;
        EXPECT_EQ(script.Eval(row.check), row.expected) << row.name;
        EXPECT_EQ(lua_gettop(script.L()), 0) << row.name;
        ASSERT_TRUE(script.Run("CallFromField = ownCaller LuaObject.IsDead = nil LuaObject.Destroy(o)")) << row.name;
    }
}

// The update pass asks each object "IsDead", then raises "Update" where the pass
// wants it, as two events one after the other, whatever answers them.
TEST_F(LuaObjectUnderThePrelude, TheUpdatePassAsksLivenessThenUpdatesWhereItShould) {
    struct Row {
        const char* name;
        const char* script;  // run after the spawn of o at (50, 50), outside the area
        const char* events;  // what the script saw, in order
        const char* x;       // o's x after the pass
    };
    const Row rows[] = {
        {"outside, no IsDead", "function o:Update(dt) seen = seen .. 'Update' .. dt end", "", "50"},
        {"forced, no IsDead", "o.data.forceUpdate = true function o:Update(dt) seen = seen .. 'Update' .. dt end",
         "Update0.5", "50"},
        {"inside, no IsDead", "moveTo(o, 5, 5) function o:Update(dt) seen = seen .. 'Update' .. dt end", "Update0.5",
         "5"},
        {"Update on the bound class",
         "o.data.forceUpdate = true LuaObject.Update = function(self, dt) seen = seen .. tostring(self == o) end",
         "true", "50"},
        {"dead by its script", "o.data.forceUpdate = true function o:IsDead() seen = seen .. 'IsDead' return true end "
         "function o:Update() seen = seen .. 'Update' end",
         "IsDead", "50"},
        {"its IsDead moves it inside",
         "function o:IsDead() seen = seen .. 'IsDead' moveTo(self, 1, 1) end "
         "function o:Update() seen = seen .. 'Update' end",
         "IsDeadUpdate", "1"},
        {"its IsDead makes it insist",
         "function o:IsDead() seen = seen .. 'IsDead' self.data.forceUpdate = true end "
         "function o:Update() seen = seen .. 'Update' end",
         "IsDeadUpdate", "50"},
        {"its IsDead takes its Update away",
         "o.data.forceUpdate = true function o:IsDead() seen = seen .. 'IsDead' self.Update = nil end "
         "function o:Update() seen = seen .. 'Update' end",
         "IsDead", "50"},
        {"behind an __index function",
         "o.data.forceUpdate = true setmetatable(o, {__index = function(t, k) seen = seen .. k end})", "IsDeadUpdate",
         "50"},
        {"the prelude's caller replaced",
         "o.data.forceUpdate = true CallFromField = function(s, i, event, ...) seen = seen .. event .. select('#', ...) "
         "end",
         "IsDead0Update1", "50"},
        {"the instance gone from its state",
         "o.data.forceUpdate = true function o:Update() seen = seen .. 'Update' end "
         "for _, t in pairs(__REFS) do t[o.id] = nil end",
         "", "50"},
    };
    Camera::UpdateArea = {0, 0, 10, 10};
    // The script moves an object through the engine, as a bound SetX would.
    const lua_CFunction moveTo = [](lua_State* L) {
        lua_getfield(L, 1, "__self");
        if (auto* moved = LuaCells::As<LuaObject>(LuaCells::At(L, -1)))
            moved->box = {static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)), 1, 1};
        return 0;
    };
    lua_register(script.L(), "moveTo", moveTo);
    ASSERT_TRUE(script.Run("ownCaller = CallFromField"));
    for (const Row& row : rows) {
        LuaObject* object = Make("o", 50, 50);
        ASSERT_NE(object, nullptr) << row.name;
        ASSERT_TRUE(script.Run(std::string("seen = '' ") + row.script)) << row.name;
        Pools().Update(0.5f);
        ASSERT_TRUE(script.Run("CallFromField = ownCaller LuaObject.Update = nil")) << row.name;
        EXPECT_EQ(script.Eval("seen"), row.events) << row.name;
        EXPECT_EQ(object->GetX(), std::stof(row.x)) << row.name;
        EXPECT_EQ(lua_gettop(script.L()), 0) << row.name;
        object->Kill();
    }
}

TEST_F(LuaObjectUnderThePrelude, ASlotItsScriptDeclaredDeadIsReusedFirst) {
    Make("a");
    Make("b");
    Make("c");
    ASSERT_TRUE(script.Run("function b:IsDead() return true end"));
    // The pools ask again from their next pass on.
    Pools().Update(0);
    LuaObject* d = Make("d", 7, 7);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(script.Eval("d:GetPoolIndex()"), "1");
    EXPECT_EQ(d->GetX(), 7);
    EXPECT_EQ(script.Eval("d.IsDead"), "nil") << "the new object has an instance of its own";
    EXPECT_FALSE(d->IsDead());
}

TEST_F(LuaObjectUnderThePrelude, ASlotTheEngineKilledIsReusedAtOnce) {
    Make("a");
    Make("b");
    Make("c");
    LuaObject* const slotOfA = classes.Object<LuaObject>("a");
    ASSERT_TRUE(script.Run("a:Destroy()"));
    EXPECT_EQ(Make("d"), slotOfA) << "no pass in between";
    EXPECT_EQ(classes.Object<LuaObject>("a"), nullptr) << "a's handle does not reach d";
    ASSERT_TRUE(script.Run("c:Destroy()"));
    EXPECT_EQ(script.Eval("NewLuaObject(0, 0):GetPoolIndex()"), "2");
    script.log.Clear();
    EXPECT_EQ(Make("e"), nullptr);
    EXPECT_EQ(script.Lines(), (std::vector<std::string>{"[ERROR] Maximum pool reached - 9LuaObject [2:3]"}));
}

// A spawn searches from the first slot and asks each one whether it is dead, so
// a slot whose script turned dead since the last pass is found at once.
TEST_F(LuaObjectUnderThePrelude, ASpawnAsksEverySlotFromTheFirst) {
    struct Row {
        const char* name;
        bool passFirst;      // a pass runs between the first spawns and the script's turn
        const char* dies;    // the script that makes one object dead
        int made;            // objects made before it runs
        const char* slot;    // the spawn's slot
    };
    const Row rows[] = {
        {"a full pool, no pass between", false, "function b:IsDead() asked = asked + 1 return true end", 3, "1"},
        {"a full pool, a pass before the turn", true, "function a:IsDead() asked = asked + 1 return true end", 3,
         "0"},
        {"the lowest free slot, not the next", true, "function a:IsDead() asked = asked + 1 return true end", 2, "0"},
        {"the class's IsDead, a pass before", true,
         "function LuaObject:IsDead() if self == b then asked = asked + 1 return true end end", 3, "1"},
    };
    const char* names[] = {"a", "b", "c"};
    for (const Row& row : rows) {
        std::vector<LuaObject*> made;
        for (int i = 0; i < row.made; ++i) made.push_back(Make(names[i]));
        if (row.passFirst) Pools().Update(0);
        ASSERT_TRUE(script.Run(std::string("asked = 0 ") + row.dies)) << row.name;
        script.log.Clear();
        LuaObject* spawned = Make("d", 7, 7);
        ASSERT_NE(spawned, nullptr) << row.name;
        EXPECT_EQ(script.Eval("d:GetPoolIndex()"), row.slot) << row.name;
        EXPECT_EQ(script.Eval("asked"), "1") << row.name << ": the dead slot was asked once, and taken";
        EXPECT_TRUE(script.Lines().empty()) << row.name;
        ASSERT_TRUE(script.Run("LuaObject.IsDead = nil")) << row.name;
        for (LuaObject* object : made) object->Kill();
        spawned->Kill();
    }
}

TEST_F(LuaObjectUnderThePrelude, ADeadCopyLeavesItsSlotFree) {
    GameObject* placed = Pools().AddInstance<LuaObject>(LuaObject());
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->IsDead());
    EXPECT_EQ(Make("a"), placed) << "the slot of a dead copy is the first free one";
}

class LuaObjectWithoutPool : public LuaObjectTest {
protected:
    LuaObjectWithoutPool() : LuaObjectTest(new PoolState(0)) {}
};

TEST_F(LuaObjectWithoutPool, StaysOutsideThePoolsAndStillAnswers) {
    LuaObject* object = Make("o", 1, 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(script.Eval("o:GetPoolIndex()"), "-1");
    ASSERT_TRUE(script.Run("function o:IsDead() return true end"));
    EXPECT_TRUE(object->IsDead());
}

class LuaObjectInAPlainState : public LuaObjectTest {
protected:
    LuaObjectInAPlainState() : LuaObjectTest(new PlainState) {}
};

TEST_F(LuaObjectInAPlainState, IsRefusedWithALogLine) {
    EXPECT_EQ(Make("o", 1, 2), nullptr);
    EXPECT_EQ(script.Eval("o"), "nil");
    EXPECT_EQ(
        script.Lines(),
        (std::vector<std::string>{"[Spawn] The current state keeps no object pools: LuaObject(1, 2) is not made"}));
}

TEST(LuaObjectWithoutAState, IsRefusedWithALogLine) {
    testkit::LuaSession script;
    ScriptDriven classes(script);
    Game::instance = nullptr;
    ASSERT_TRUE(script.Run("o = NewLuaObject(1, 2)"));
    EXPECT_EQ(script.Eval("o"), "nil");
    EXPECT_EQ(script.Lines(), (std::vector<std::string>{"[Spawn] No state is current: LuaObject(1, 2) is not made"}));
}

}  // namespace

// What one object's events do to the script side counts for the very next object
// of the same pass: a pass keeps nothing it read for an object that came before.
TEST_F(LuaObjectUnderThePrelude, APassSeesWhatAnEarlierObjectChanged) {
    struct Row {
        const char* name;
        const char* change;  // run by a's Update
        const char* events;  // what b's and c's events left, in order
    };
    const Row rows[] = {
        {"nothing", "", "bc"},
        {"the caller replaced",
         "CallFromField = function(s, i, event, ...) seen = seen .. event .. select('#', ...) return false end",
         "IsDead0Update1IsDead0Update1"},
        {"b's instance gone", "for _, t in pairs(__REFS) do t[b.id] = nil end", "c"},
        {"b given an IsDead", "function b:IsDead() seen = seen .. 'dead' return true end", "deadc"},
        {"the class given an Update", "b.Update = nil LuaObject.Update = function(self) seen = seen .. 'class' end",
         "classc"},
        {"the state's table replaced", "for id in pairs(__REFS) do if id ~= 0 then __REFS[id] = {} end end", ""},
    };
    ASSERT_TRUE(script.Run("ownCaller = CallFromField"));
    for (const Row& row : rows) {
        LuaObject* objects[] = {Make("a"), Make("b"), Make("c")};
        ASSERT_TRUE(script.Run(std::string("seen = '' changed = false function a:Update() if not changed then "
                                           "changed = true ") +
                               row.change +
                               " end end "
                               "function b:Update() seen = seen .. 'b' end function c:Update() seen = seen .. 'c' end "
                               "for _, o in ipairs({a, b, c}) do o.data.forceUpdate = true end"))
            << row.name;
        Pools().Update(0.5f);
        EXPECT_EQ(script.Eval("seen"), row.events) << row.name;
        EXPECT_EQ(lua_gettop(script.L()), 0) << row.name;
        ASSERT_TRUE(script.Run("CallFromField = ownCaller LuaObject.Update = nil")) << row.name;
        for (LuaObject* object : objects) object->Kill();
    }
}

class FourObjectsUnderThePrelude : public LuaObjectUnderThePrelude {
protected:
    FourObjectsUnderThePrelude() : LuaObjectUnderThePrelude(4) {}
};

// The draw collection and a spawn's search too: the engine answers for the
// objects no script IsDead decides, and shares what it read from one ask to the
// next, but what an earlier object's IsDead changed is heard by the next, also
// where the scan had already met its class without an IsDead.
TEST_F(FourObjectsUnderThePrelude, TheScansSeeWhatAnEarlierObjectChanged) {
    struct Row {
        const char* name;
        const char* change;  // run by c's IsDead in the scan
        const char* live;    // the objects the scan found alive, in slot order
    };
    const Row rows[] = {
        {"nothing", "", "abcd"},
        {"the class given an IsDead", "LuaObject.IsDead = function(self) return self == d end", "abc"},
        {"d given an IsDead", "function d:IsDead() return true end", "abc"},
        {"the caller replaced", "CallFromField = function() return true end", "abc"},
        {"d's instance replaced", "for _, t in pairs(__REFS) do if t[d.id] then t[d.id] = {IsDead = function() "
                                  "return true end} end end",
         "abc"},
        {"d given a class that is dead", "setmetatable(d, {__index = {IsDead = function() return true end}})", "abc"},
        {"the state's table given a dead d", "for id, t in pairs(__REFS) do if t[d.id] then local e = t[d.id] "
                                             "t[d.id] = nil setmetatable(t, {__index = function(_, k) if k == e.id "
                                             "then return {IsDead = function() return true end} end end}) end end",
         "abc"},
    };
    ASSERT_TRUE(script.Run("ownCaller = CallFromField"));
    for (const bool spawn : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (spawn ? ", a spawn's search" : ", the draw collection"));
            LuaObject* objects[] = {Make("a"), Make("b"), Make("c"), Make("d")};
            ASSERT_TRUE(script.Run(std::string("asked = 0 function c:IsDead() asked = asked + 1 if asked == 2 then ") +
                                   row.change + " end return false end"));
            // A frame's update pass has met every object before the scan.
            Pools().Update(0.5f);
            std::string names;
            if (spawn) {
                // A full pool: only a dead d frees a slot.
                script.log.Clear();
                LuaObject* spawned = Make("e");
                names = spawned == nullptr ? "abcd" : spawned == objects[3] ? "abc" : "elsewhere";
                if (spawned != nullptr) spawned->Kill();
            } else {
                DepthMap drawn;
                Pools().PreRender(drawn);
                for (auto& [key, list] : drawn)
                    for (GameObject* object : list)
                        for (int i = 0; i < 4; ++i)
                            if (object == objects[i]) names += static_cast<char>('a' + i);
            }
            EXPECT_EQ(names, row.live);
            EXPECT_EQ(lua_gettop(script.L()), 0);
            ASSERT_TRUE(script.Run("CallFromField = ownCaller LuaObject.IsDead = nil "
                                   "for _, t in pairs(__REFS) do setmetatable(t, nil) end"));
            for (LuaObject* object : objects) object->Kill();
        }
    }
}

// An event's error line names the event, kept or copied.
TEST_F(LuaObjectUnderThePrelude, AnEventsErrorLineNamesTheEvent) {
    struct Row {
        const char* event;
        void (*raise)(LuaObject&);
    };
    const Row rows[] = {
        {"Update", [](LuaObject& o) { o.Update(0.5f); }},
        {"Render", [](LuaObject& o) { o.Render(); }},
        {"IsDead", [](LuaObject& o) { o.IsDead(); }},
        {"NotifyCollision", [](LuaObject& o) { o.NotifyCollision(nullptr); }},
    };
    for (const Row& row : rows) {
        LuaObject* object = Make("o");
        ASSERT_NE(object, nullptr) << row.event;
        ASSERT_TRUE(script.Run(std::string("o.") + row.event + " = function() error('broken') end")) << row.event;
        script.log.Clear();
        row.raise(*object);
        ASSERT_FALSE(script.Lines().empty()) << row.event;
        EXPECT_NE(script.Lines()[0].find(std::string("broken -> [") + row.event + "]"), std::string::npos)
            << script.Lines()[0];
        EXPECT_EQ(LuaManager::lastCalled, row.event);
        EXPECT_EQ(lua_gettop(script.L()), 0) << row.event;
        object->Kill();
    }
}

// An event that fails every frame with a new text each time, raised from the pools'
// passes, is bounded by the place it comes from as any other call of the engine.
TEST_F(LuaObjectUnderThePrelude, AnEventFailingEveryFrameInThePassesIsBoundedByItsPlace) {
    const char* const events[] = {"Update", "IsDead", "Render"};
    for (const char* event : events) {
        SCOPED_TRACE(event);
        ASSERT_NE(Make("o"), nullptr);
        ASSERT_TRUE(script.Run(std::string("o.data.forceUpdate = true o.data.forceRender = true frame = 0 o.") +
                               event + " = function() frame = frame + 1 error('fails at frame ' .. frame) end"));
        script.log.Clear();
        DepthMap depth;
        for (int i = 0; i < 30; ++i) {
            Pools().Update(0.5f);
            ClearDepthMap(depth);
            Pools().PreRender(depth);
            for (auto& [layer, objects] : depth)
                for (GameObject* object : objects) object->Render();
        }
        EXPECT_GE(std::stoi(script.Eval("frame")), 30) << "each frame raised the event";
        int whole = 0;
        for (const std::string& line : script.Lines())
            if (line.find("Lua error: :c ") != std::string::npos && line.find("fails at frame") != std::string::npos)
                ++whole;
        EXPECT_EQ(whole, 10);
        EXPECT_EQ(script.log.CountMentions("This error came 10 times; it is counted from now on"), 1);
        EXPECT_EQ(lua_gettop(script.L()), 0);
        ASSERT_TRUE(script.Run("o:Destroy()"));
    }
}

// The every-frame events follow the script's fields from one frame to the next:
// a field added, replaced or removed on the instance or on the class is what the
// next frame calls, and an own field stands over the class's.
TEST_F(LuaObjectUnderThePrelude, EventsFollowTheirFieldsFromFrameToFrame) {
    struct Step {
        const char* change;  // run before the frame, with E the event's name
        const char* seen;    // what the frame's events left
    };
    const Step steps[] = {
        {"", ""},
        {"o[E] = function() seen = seen .. 'own1' end", "own1"},
        {"o[E] = function() seen = seen .. 'own2' end", "own2"},
        {"o[E] = nil", ""},
        {"LuaObject[E] = function() seen = seen .. 'class1' end", "class1"},
        {"LuaObject[E] = function() seen = seen .. 'class2' end", "class2"},
        {"o[E] = function() seen = seen .. 'own3' end", "own3"},
        {"o[E] = nil", "class2"},
        {"LuaObject[E] = nil", ""},
        {"rawset(o, E, function() seen = seen .. 'raw' end)", "raw"},
        {"o[E] = false", "failed"},
    };
    for (const char* event : {"IsDead", "Update", "Render"}) {
        LuaObject* object = Make("o");
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(script.Run(std::string("E = '") + event + "' o.data.forceUpdate = true o.data.forceRender = true"));
        for (const Step& step : steps) {
            ASSERT_TRUE(script.Run(std::string("seen = '' ") + step.change)) << event << ": " << step.change;
            script.log.Clear();
            // A frame: the update pass, the draw collection and the draw.
            Pools().Update(0.5f);
            DepthMap drawn;
            Pools().PreRender(drawn);
            for (auto& [key, objects] : drawn)
                for (GameObject* o : objects) o->Render();
            std::string seen = script.Eval("seen");
            if (seen.empty() && !script.Lines().empty()) seen = "failed";
            // IsDead is asked in both passes.
            const std::string want =
                std::string(event) == "IsDead" && *step.seen != '\0' && std::string(step.seen) != "failed"
                    ? std::string(step.seen) + step.seen
                    : step.seen;
            EXPECT_EQ(seen, want) << event << ": " << step.change;
            EXPECT_EQ(lua_gettop(script.L()), 0) << event << ": " << step.change;
        }
        object->Kill();
    }
}

// A second instance of the class (as a second registration makes) answers its
// events as well as the first, each through its own class table.
TEST_F(LuaObjectUnderThePrelude, ObjectsOfTwoClassTablesBothAnswer) {
    LuaObject* first = Make("a");
    ASSERT_TRUE(script.Run("old = LuaObject"));
    // A new class table under the same name, made as the start-up makes one.
    script.MakeClass("LuaObject", nullptr, nullptr);
    ASSERT_TRUE(script.Run("LuaObject.__newindex = old.__newindex"));
    LuaObject* second = Make("b");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(script.Run("seen = '' a.data.forceUpdate = true b.data.forceUpdate = true "
                           "function old:Update() seen = seen .. 'old' end "
                           "function LuaObject:Update() seen = seen .. 'new' end"));
    Pools().Update(0.5f);
    EXPECT_EQ(script.Eval("seen"), "oldnew");
    ASSERT_TRUE(script.Run("seen = '' function b:IsDead() seen = seen .. 'dead' return true end"));
    Pools().Update(0.5f);
    EXPECT_EQ(script.Eval("seen"), "olddead");
}

namespace {

// Where a row's change runs: before the frame, from a's "Update" in the update
// pass, or from a's "Render" while the frame draws.
enum class Where { BeforeTheFrame, InTheUpdatePass, InTheDraw };

struct FieldCase {
    const char* name;
    Where where;
    const char* change;
    bool dead;         // b's liveness right after a change made before the frame
    const char* seen;  // b's events in the frame: u/r from the class, U/R its own, B from a base
};

// Runs one frame the way a level does: the update pass, the draw collection, the draw.
void Frame(PoolManager& pools, DepthMap& drawn) {
    pools.Update(0.5f);
    ClearDepthMap(drawn);
    pools.PreRender(drawn);
    for (auto& [key, objects] : drawn)
        for (GameObject* object : objects) object->Render();
}

}  // namespace

// Whatever way a script changes an object's events (a raw store, a swapped
// __newindex or metatable, a class of its own, a base behind the class), the
// next call sees it: the liveness the pools ask, a spawn's slot, the update and
// the draw, also when an earlier object's event made the change in the same frame.
TEST_F(LuaObjectUnderThePrelude, ScriptObjectsAnswerAsTheirFieldsSayAtEveryCall) {
    const FieldCase cases[] = {
        {"nothing", Where::BeforeTheFrame, "", false, "ur"},
        {"IsDead stored raw", Where::BeforeTheFrame, "rawset(b, 'IsDead', function() return true end)", true, ""},
        {"Update stored raw", Where::BeforeTheFrame, "rawset(b, 'Update', function() seen = seen .. 'U' end)", false,
         "Ur"},
        {"Render stored raw", Where::BeforeTheFrame, "rawset(b, 'Render', function() seen = seen .. 'R' end)", false,
         "uR"},
        {"IsDead stored with the class's __newindex swapped", Where::BeforeTheFrame,
         "local keep = rawget(LuaObject, '__newindex') rawset(LuaObject, '__newindex', nil) "
         "b.IsDead = function() return true end rawset(LuaObject, '__newindex', keep)",
         true, ""},
        {"Update stored with b's metatable swapped", Where::BeforeTheFrame,
         "local m = getmetatable(b) setmetatable(b, nil) b.Update = function() seen = seen .. 'U' end "
         "setmetatable(b, m)",
         false, "Ur"},
        {"b given a class that is dead", Where::BeforeTheFrame,
         "Dead = {IsDead = function() return true end} setmetatable(b, {__index = Dead})", true, ""},
        {"the class given a base with IsDead", Where::BeforeTheFrame,
         "local m = getmetatable(LuaObject) or {} m.__index = {IsDead = function(self) return self == b end} "
         "setmetatable(LuaObject, m)",
         true, ""},
        {"b given a copy of the class", Where::BeforeTheFrame,
         "Kind = {} for k, v in pairs(LuaObject) do Kind[k] = v end Kind.__index = Kind "
         "Kind.IsDead = function() return true end setmetatable(b, Kind)",
         true, ""},
        {"the class given a base with Update in the pass", Where::InTheUpdatePass,
         "LuaObject.Update = nil setmetatable(LuaObject, {__index = {Update = function(self) "
         "if self == b then seen = seen .. 'B' end end}})",
         false, "Br"},
        {"b given a raw IsDead in the pass", Where::InTheUpdatePass, "rawset(b, 'IsDead', function() return true end)",
         true, ""},
        {"b killed while the frame draws", Where::InTheDraw, "b:Destroy()", true, "u"},
    };
    ASSERT_TRUE(script.Run("ownCaller = CallFromField classMeta = getmetatable(LuaObject) "
                           "classNewindex = rawget(LuaObject, '__newindex')"));
    for (const FieldCase& row : cases) {
        for (const bool framed : {false, true}) {
            if (!framed && row.where != Where::BeforeTheFrame) continue;
            SCOPED_TRACE(std::string(row.name) + (framed ? ", in the frame" : ", before any pass"));
            LuaObject* objects[] = {Make("a"), Make("b"), Make("c")};
            ASSERT_TRUE(script.Run(
                "seen = '' changed = true for _, o in ipairs({a, b, c}) do o.data.forceUpdate = true "
                "o.data.forceRender = true end "
                "function LuaObject:Update() if self == b then seen = seen .. 'u' end end "
                "function LuaObject:Render() if self == b then seen = seen .. 'r' end end"));
            const std::string change = std::string("if not changed then changed = true ") + row.change + " end";
            if (row.where == Where::InTheUpdatePass) {
                ASSERT_TRUE(script.Run("function a:Update() " + change + " end"));
            } else if (row.where == Where::InTheDraw) {
                ASSERT_TRUE(script.Run("function a:Render() " + change + " end"));
            }
            // A frame first, so that the objects and their class have been met.
            DepthMap drawn;
            Frame(Pools(), drawn);
            ASSERT_TRUE(script.Run("seen = '' changed = false"));
            if (row.where == Where::BeforeTheFrame) {
                ASSERT_TRUE(script.Run(change));
            }
            if (framed) {
                Frame(Pools(), drawn);
                EXPECT_EQ(script.Eval("seen"), row.seen);
            } else {
                EXPECT_EQ(objects[1]->IsDead(), row.dead);
                script.log.Clear();
                LuaObject* spawned = Make("d");
                EXPECT_EQ(spawned, row.dead ? objects[1] : nullptr) << "a dead b's slot is the free one";
            }
            EXPECT_EQ(lua_gettop(script.L()), 0);
            ASSERT_TRUE(script.Run("CallFromField = ownCaller setmetatable(LuaObject, classMeta) "
                                   "if classMeta then classMeta.__index = nil end LuaObject.Update = nil "
                                   "LuaObject.Render = nil rawset(LuaObject, '__newindex', classNewindex)"));
            for (LuaObject* object : objects) object->Kill();
        }
    }
}

// An instance table made anew for an object answers with its own fields, even
// when it takes the address of the table it replaces.
TEST_F(LuaObjectUnderThePrelude, ANewInstanceAtAFreedOnesAddressAnswersForItself) {
    LuaObject* object = Make("o");
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(script.Run("o.data.forceRender = true function LuaObject:Render() drawn = true end"));
    DepthMap drawn;
    Frame(Pools(), drawn);
    // The old table goes, and new ones are made until one takes its address.
    ASSERT_TRUE(script.Run(R"lua(
        local old = tostring(o)
        for id, t in pairs(__REFS) do if id ~= 0 then state = t end end
        id = o.id
        state[id] = nil
        o = nil
        collectgarbage('collect')
        keep = {}
        for i = 1, 10000 do
            local t = {}
            if tostring(t) == old then again = t break end
            keep[i] = t
        end
        if again then
            rawset(again, 'IsDead', function() return true end)
            setmetatable(again, LuaObject)
            state[id] = again
        end
    )lua"));
    if (script.Eval("again ~= nil") != "true") GTEST_SKIP() << "the allocator gave no table the old address";
    EXPECT_TRUE(object->IsDead());
    ASSERT_TRUE(script.Run("drawn = false"));
    Frame(Pools(), drawn);
    EXPECT_EQ(script.Eval("drawn"), "false");
    EXPECT_EQ(Make("d"), object) << "its slot is free";
    ASSERT_TRUE(script.Run("LuaObject.Render = nil"));
}
