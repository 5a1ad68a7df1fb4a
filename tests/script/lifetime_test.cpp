/*
 * Checks how long C++ objects live while scripts hold them, and what script instances do once
 * their object is gone. The Lifetime tests build on ProbeClass, release counts through destroy
 * calls, collection, ClearInstances or the sweep, and compare the counter's entry and Probe::alive
 * along the way. The Instances tests look at the instance tables themselves: reuse per state and
 * object, metatables, and emptied handles. The counter and LuaManager's fields are shared between
 * tests, so a session comes first and ProbeClass then resets the counts.
 */
#include <gtest/gtest.h>

#include "probe.h"
#include "script/luacaller.h"
#include "script/makeluaobject.h"
#include "script/mastergc.h"
#include "script/typeobserver.h"
#include "support/luasession.h"

using testkit::LuaSession;

namespace {

using Counter = LuaReferenceCounter<Probe>;

// A script class "Probe" as the class registration makes it, with a method Get
// that answers the object's i, or nil when the handle holds no Probe.
struct ProbeClass {
    explicit ProbeClass(LuaSession& script) : script(script) {
        // Both totals are static and carry over from the previous test, so they are reset before a
        // Probe is made.
        Probe::alive = 0;
        Counter::Get().refs.clear();
        // Makes the field readable from scripts as "i" on an instance's data handle.
        TypeObserver<Probe, int>::getAddr()["i"] = &Probe::i;
        script.MakeClass("Probe", &MasterGC::GC<Probe>, &MasterGC::Destroy<Probe>);
        // The function is passed by address. Its initialiser has run before this body, and the
        // fixture must stay in place for as long as scripts may call Get.
        script.Bind("Get", &get, &LuaCaller::Base<1>);
        EXPECT_TRUE(script.Run("Probe.Get = Get"));
        // Queued for script.Close(). The lambda captures nothing, so it reads LuaManager::L when
        // it runs, not when it is queued.
        LuaManager::eraseLambdas.push_back([] { Counter::Get().Sweep(LuaManager::L); });
    }
    // A factory-made Probe, as "Stopwatch()" makes one: {2, owned}.
    Probe* Make(const std::string& global, int i, bool factory = true) {
        // With factory true the entry starts at 2, one count for the factory and one for the
        // instance, and is owned. With false it is 1 and not owned, and deleting the Probe stays
        // with the test.
        auto* probe = new Probe;
        probe->i = i;
        Construct(script, probe, "Probe", global, factory);
        return probe;
    }
    LuaSession& script;
    std::function<int(lua_State*)> get = [](lua_State* L) {
        Probe* self = LuaManager::GetSelf<Probe>(L);
        // Nil tells an emptied handle apart from a Probe whose i is 0.
        if (self == nullptr)
            lua_pushnil(L);
        else
            lua_pushinteger(L, self->i);
        return 1;
    };
};

// Returns a copy, so call it again after each step. Ask Has whether an entry is gone: subscripting
// a standard map would add the missing key.
LuaReference Entry(const void* object) { return Counter::Get().refs[Counter::Key(object)]; }

TEST(Lifetime, AFactoryObjectLivesUntilDestroyAndCollection) {
    LuaSession script;
    ProbeClass probes(script);
    Probe* probe = probes.Make("t", 4);
    EXPECT_EQ(Entry(probe).count, 2u);
    EXPECT_TRUE(Entry(probe).owned);

    // Destroy gives up one count, 2 to 1, and takes the instance out of "__REFS". The global t
    // still holds the other count, so Get goes on working.
    ASSERT_TRUE(script.Run("t:destroy()"));
    EXPECT_EQ(Entry(probe).count, 1u);
    EXPECT_EQ(script.Eval("__REFS[0][t.id]"), "nil");
    EXPECT_EQ(script.Eval("t:Get()"), "4");
    EXPECT_EQ(Probe::alive, 1);

    // Collecting t releases the last count. Lua frees a finalised object's memory in a later cycle
    // than the one that runs its finaliser, hence two collections.
    ASSERT_TRUE(script.Run("t = nil collectgarbage() collectgarbage()"));
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_FALSE(Counter::Get().Has(probe));
    EXPECT_TRUE(script.Lines().empty());
}

TEST(Lifetime, CollectionAloneKeepsAnOwnedObjectForTheShutdownSweep) {
    LuaSession script;
    ProbeClass probes(script);
    Probe* probe = probes.Make("t", 1);
    ASSERT_TRUE(script.Run("t = nil collectgarbage()"));
    EXPECT_EQ(Probe::alive, 1);  // still held by "__REFS"
    // Clearing state 0 releases the instance's count, 2 to 1. The other count stays because
    // destroy was never called, so the object waits for the sweep in Close.
    ASSERT_TRUE(script.Run("ClearInstances(0)"));
    EXPECT_EQ(Entry(probe).count, 1u);
    EXPECT_EQ(Probe::alive, 1);
    script.Close();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Lifetime, DestroyTwiceDeletesOnceAndEmptiesEveryHandle) {
    LuaSession script;
    ProbeClass probes(script);
    probes.Make("t", 3);
    // The second destroy takes the count from 1 to 0 while t and keep are still reachable, so the
    // object goes before its handles do and they have to be emptied.
    ASSERT_TRUE(script.Run("keep = t.data t:destroy() t:destroy()"));
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(script.Eval("t:Get()"), "nil");
    script.log.Clear();
    EXPECT_EQ(script.Eval("keep.i"), "nil");
    EXPECT_EQ(script.Lines(),
              std::vector<std::string>{"[Index] [LUA]Requesting field i where its userdata is nullptr."});
    // A third destroy and the collection of the empty handles must not release or delete anything
    // again.
    ASSERT_TRUE(script.Run("t:destroy() t = nil keep = nil collectgarbage() collectgarbage()"));
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Lifetime, ObjectsTheScriptsDoNotOwnAreNeverDeletedByThem) {
    LuaSession script;
    ProbeClass probes(script);
    Probe* probe = probes.Make("t", 2, false);
    EXPECT_EQ(Entry(probe).count, 1u);
    EXPECT_FALSE(Entry(probe).owned);
    // The count of 1 is used up by the first destroy, yet neither that, the second one, the
    // collections nor the close may delete an object that is not owned.
    ASSERT_TRUE(script.Run("t:destroy() t:destroy() t = nil collectgarbage() collectgarbage()"));
    script.Close();
    EXPECT_EQ(Probe::alive, 1);
    delete probe;
}

TEST(Lifetime, TheSweepAndTheClosingCollectionDeleteOnce) {
    LuaSession script;
    ProbeClass probes(script);
    probes.Make("kept", 1);
    probes.Make("destroyedOnce", 2);
    // Leaves one Probe at count 2 and one at count 1 with two globals for the same instance, so
    // the close meets both situations.
    ASSERT_TRUE(script.Run("destroyedOnce:destroy() alsoKept = destroyedOnce"));
    // The sweep queued twice, as a class registered twice would queue it.
    LuaManager::eraseLambdas.push_back([] { Counter::Get().Sweep(LuaManager::L); });
    script.Close();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Lifetime, AnInstanceInAnotherStateKeepsTheObjectAlive) {
    LuaSession script;
    ProbeClass probes(script);
    // Just the addresses of these ints matter: IdOf turns them into state ids. MakeState has to
    // run for an id before instances can be made in that state.
    int stateA = 0;
    int stateB = 0;
    ASSERT_TRUE(script.Run("MakeState(" + std::to_string(LuaManager::IdOf(&stateA)) + ", 0) MakeState(" +
                           std::to_string(LuaManager::IdOf(&stateB)) + ", 0)"));
    // Selects the state whose table receives the next instance.
    LuaSession::SetCurrent(&stateA);
    Probe* probe = probes.Make("a", 8);
    LuaSession::SetCurrent(&stateB);
    MakeLuaObject<Probe>::Make(script.L(), probe, "Probe", true);
    lua_setglobal(script.L(), "b");
    // One count for the factory and one for each of the two instances.
    EXPECT_EQ(Entry(probe).count, 3u);
    // Each state has a table of its own, while the id comes from the object and is shared.
    EXPECT_EQ(script.Eval("rawequal(a, b)"), "false");
    EXPECT_EQ(script.Eval("a.id == b.id"), "true");

    // State A lets go entirely; B's instance still reaches a live object.
    LuaSession::SetCurrent(&stateA);
    // The count goes from 3 to 2 by destroy and to 1 by collecting a; the one left is that of B's
    // instance.
    ASSERT_TRUE(script.Run("a:destroy() a = nil collectgarbage() collectgarbage()"));
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(script.Eval("b:Get()"), "8");

    // Setting b to nil is not enough, since "__REFS" still holds B's instance; ClearInstances
    // drops that hold, and the last count goes with it.
    ASSERT_TRUE(script.Run("b = nil ClearInstances(" + std::to_string(LuaManager::IdOf(&stateB)) +
                           ") collectgarbage()"));
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Lifetime, ADeletionEmptiesTheHandlesOfEveryState) {
    LuaSession script;
    ProbeClass probes(script);
    int other = 0;
    ASSERT_TRUE(script.Run("MakeState(" + std::to_string(LuaManager::IdOf(&other)) + ", 0)"));
    Probe* probe = probes.Make("a", 8);
    LuaSession::SetCurrent(&other);
    MakeLuaObject<Probe>::Make(script.L(), probe, "Probe", true);
    lua_setglobal(script.L(), "b");
    // Null selects state 0 again, where a was made.
    LuaSession::SetCurrent(nullptr);
    // B's instance holds its own count: two releases in state 0 do not delete.
    ASSERT_TRUE(script.Run("a:destroy() a:destroy()"));
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(script.Eval("b:Get()"), "8");
    // The sweep deletes an owned object whatever its count, which is still 1 here, so a and b are
    // both left with empty handles.
    Counter::Get().Sweep(script.L());
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(script.Eval("a:Get()"), "nil");
    EXPECT_EQ(script.Eval("b:Get()"), "nil");
    EXPECT_EQ(script.Eval("b.data.i"), "nil");
}

TEST(Lifetime, TraceLinesOnlyInDebugMode) {
    for (bool debug : {false, true}) {
        LuaSession script;
        ProbeClass probes(script);
        // Switched on after the fixture is built, so its setup adds no trace lines.
        LuaManager::IsDebug = debug;
        probes.Make("t", 1);
        ASSERT_TRUE(script.Run("t:destroy() t = nil collectgarbage() collectgarbage()"));
        // Switched off before the ASSERT_EQ, which leaves the function when it fails, and before
        // the session is destroyed.
        LuaManager::IsDebug = false;
        ASSERT_EQ(script.Lines().size(), debug ? 2u : 0u);
        if (debug) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; the pointer that follows differs between runs.
            EXPECT_EQ(script.Lines()[0].rfind("[Destroy] [LUA][Destroy]PTR: ", 0), 0u) << script.Lines()[0];
            EXPECT_EQ(script.Lines()[1].rfind("[GC] [LUA][MasterGC]PTR: ", 0), 0u) << script.Lines()[1];
        }
    }
}

TEST(Lifetime, DestroyWithoutAnObjectDoesNothing) {
    LuaSession script;
    ProbeClass probes(script);
    // In turn: the class table itself, a table without "__self", a number in its place, a userdata
    // of another type (Lua's own file handle), and an argument that is not a table.
    for (const char* call : {"Probe:destroy()", "Probe.destroy({})", "Probe.destroy({__self = 3})",
                             "Probe.destroy({__self = io.stdout})", "Probe.destroy(5)"})
        EXPECT_TRUE(script.Run(call)) << call;
    EXPECT_EQ(lua_gettop(script.L()), 0);
}

TEST(Instances, AreMadeOncePerStateAndId) {
    LuaSession script;
    script.MakeClass("GameObject", nullptr, nullptr);
    TestObject object;
    int other = 0;
    ASSERT_TRUE(script.Run("MakeState(" + std::to_string(LuaManager::IdOf(&other)) + ", 0)"));
    for (const char* global : {"first", "second"}) {
        // Both rounds run in state 0, so the second is handed the table made by the first.
        MakeLuaObject<GameObject>::Make(script.L(), &object, "GameObject", true);
        lua_setglobal(script.L(), global);
    }
    LuaSession::SetCurrent(&other);
    MakeLuaObject<GameObject>::Make(script.L(), &object, "GameObject", true);
    lua_setglobal(script.L(), "elsewhere");
    EXPECT_EQ(script.Eval("rawequal(first, second)"), "true");
    EXPECT_EQ(script.Eval("rawequal(first, elsewhere)"), "false");
    EXPECT_EQ(script.Eval("first.id == elsewhere.id"), "true");
    // The text has the form typeid names take under the Itanium C++ ABI, the length and then the
    // name. It says GameObject although the object is a TestObject, so it follows the template
    // argument and not the dynamic type.
    EXPECT_EQ(script.Eval("first.type"), "10GameObject");
    // The id is turned into text from a Lua number, so both sides are formatted alike.
    lua_pushnumber(script.L(), LuaManager::IdOf(&object));
    EXPECT_EQ(script.Eval("first.id"), LuaManager::ToText(script.L(), -1));
    lua_pop(script.L(), 1);
    // Two separate userdata lead to the same object, so a deletion has to empty both.
    EXPECT_EQ(script.Eval("rawequal(first.__self, first.data.__self)"), "false");
    EXPECT_EQ(lua_gettop(script.L()), 0);
}

TEST(Instances, TheirMetatableDependsOnWhoMadeThem) {
    LuaSession script;
    script.MakeClass("GameObject", nullptr, nullptr);
    TestObject object;
    TestObject child;
    // Made outside a method, so there is no calling instance and the class table becomes the
    // metatable.
    MakeLuaObject<GameObject>::Make(script.L(), &object, "GameObject", false);
    lua_setglobal(script.L(), "event");
    EXPECT_EQ(script.Eval("getmetatable(event) == GameObject"), "true");
    // Lua refuses setmetatable when the current metatable has a "__metatable" field.
    EXPECT_FALSE(script.Run("setmetatable(event, {})"));
    EXPECT_NE(script.Lines()[0].find("cannot change a protected metatable"), std::string::npos) << script.Lines()[0];
    EXPECT_EQ(script.Eval("getmetatable(event.__self) == GameObject"), "true");

    // From a method, slot 1 is the calling instance: it leads to the methods.
    script.log.Clear();
    std::function<int(lua_State*)> childOf = [&](lua_State* L) {
        return MakeLuaObject<GameObject>::Make(L, &child, "GameObject", false);
    };
    script.Bind("GetChild", &childOf, &LuaCaller::BaseEmpty<1>);
    ASSERT_TRUE(script.Run("made = GetChild(event) again = GetChild(event)"));
    // A key missing in made is looked up in event, whose "__index" is event itself, and from there
    // in GameObject through event's own metatable.
    EXPECT_EQ(script.Eval("getmetatable(made) == event"), "true");
    EXPECT_EQ(script.Eval("rawequal(rawget(event, '__index'), event)"), "true");
    EXPECT_EQ(script.Eval("rawequal(made, again)"), "true");
    // Two calls but one line: the second call finds the instance and makes nothing.
    EXPECT_EQ(script.Lines(), std::vector<std::string>{"Made reference, getting stuff 2"});
}

TEST(Instances, AreReusedOnlyWhileTheyHoldTheObject) {
    LuaSession script;
    script.MakeClass("GameObject", nullptr, nullptr);
    script.MakeClass("TestObject", nullptr, nullptr);
    TestObject object;
    // Made for the derived class, the instance also serves as a GameObject.
    Construct(script, &object, "TestObject", "own", false);
    MakeLuaObject<GameObject>::Make(script.L(), &object, "GameObject", true);
    lua_setglobal(script.L(), "asBase");
    EXPECT_EQ(script.Eval("rawequal(own, asBase)"), "true");
    EXPECT_EQ(script.Eval("asBase.type"), "10TestObject");

    // An instance whose object is gone is not handed out for a new one at that address.
    LuaCells::Forget(script.L(), &object);
    MakeLuaObject<GameObject>::Make(script.L(), &object, "GameObject", true);
    lua_setglobal(script.L(), "fresh");
    EXPECT_EQ(script.Eval("rawequal(own, fresh)"), "false");
    EXPECT_EQ(script.Eval("fresh.type"), "10GameObject");
}

TEST(Instances, AStateWithoutATableGetsNil) {
    LuaSession script;
    TestObject object;
    int unknown = 0;
    // MakeState was never called for this id, so there is no table to keep an instance in.
    LuaSession::SetCurrent(&unknown);
    // Make leaves exactly one value on the stack even when it fails, so the top grows by one with
    // each call: 1, 2 and then 3.
    EXPECT_EQ(MakeLuaObject<GameObject>::Make(script.L(), &object, "GameObject", false), 1);
    EXPECT_TRUE(lua_isnil(script.L(), -1));
    EXPECT_EQ(MakeLuaObject<GameObject>::Make(script.L(), nullptr, "GameObject", false), 1);
    EXPECT_EQ(lua_gettop(script.L()), 2);
    EXPECT_EQ(script.Lines(), std::vector<std::string>{"errrrr"});
    // Replaces the whole registry with a number, so even state 0 has no table to look in.
    ASSERT_TRUE(script.Run("__REFS = 5"));
    LuaSession::SetCurrent(nullptr);
    MakeLuaObject<GameObject>::Make(script.L(), &object, "GameObject", false);
    EXPECT_EQ(lua_gettop(script.L()), 3);
}

TEST(Instances, AnObjectTheEngineDeletesLeavesEmptyHandles) {
    LuaSession script;
    script.MakeClass("GameObject", nullptr, nullptr);
    TypeObserver<GameObject, bool>::getAddr()["solid"] = &GameObject::solid;
    std::function<int(lua_State*)> getX = [](lua_State* L) {
        GameObject* self = LuaManager::GetSelf<GameObject>(L);
        // luaL_error jumps out and does not return; the script call fails, and Run reports false.
        if (self == nullptr) return luaL_error(L, "[LUA]Could not call function because self reference is a nullpointer.");
        lua_pushnumber(L, self->GetX());
        return 1;
    };
    script.Bind("GetX", &getX, &LuaCaller::Base<1>);
    ASSERT_TRUE(script.Run("GameObject.GetX = GetX"));
    auto* object = new TestObject;
    object->SetX(12);
    MakeLuaObject<GameObject>::Make(script.L(), object, "GameObject", true);
    lua_setglobal(script.L(), "kept");
    // A second reference to the data handle, to show that it is emptied in place and not just
    // replaced in the instance.
    ASSERT_TRUE(script.Run("keptData = kept.data"));
    EXPECT_EQ(script.Eval("kept:GetX()"), "12");
    EXPECT_EQ(script.Eval("keptData.solid"), "false");

    // Deleted from C++ without a release by any script, while kept and keptData stay reachable.
    delete object;
    script.log.Clear();
    EXPECT_EQ(script.Eval("keptData.solid"), "nil");
    // Both names lead to an emptied data handle, so the same message is logged twice; the writes
    // are dropped without raising an error.
    ASSERT_TRUE(script.Run("keptData.solid = true kept.data.solid = true"));
    EXPECT_FALSE(script.Run("kept:GetX()"));
    const std::vector<std::string> expected = {
        "[Index] [LUA]Requesting field solid where its userdata is nullptr.",
        "[Newindex] [LUA]Setting field solid where its userdata is nullptr.",
        "[Newindex] [LUA]Setting field solid where its userdata is nullptr.",
    };
    // Stops the test here if lines are missing, since the checks below index up to the fourth.
    ASSERT_GE(script.Lines().size(), 4u);
    EXPECT_EQ(std::vector<std::string>(script.Lines().begin(), script.Lines().begin() + 3), expected);
    EXPECT_NE(script.Lines()[3].find("self reference is a nullpointer"), std::string::npos);
}

}  // namespace
