/*
 * Checks how C++ classes become Lua classes and who deletes the objects behind them. Registration
 * builds a class table with a constructor, methods and collection hooks; calling it makes an
 * object, wraps it in cells and files the instance table under its id in __REFS[0]. A reference
 * counter per class keeps a count and an owned flag for each address, and closing the session
 * sweeps the owned objects that are left. GadgetScript supplies a session with Gadget registered,
 * and Gadget::alive and Made() show how many objects exist, which is how a leak or a double
 * deletion becomes visible.
 */
#include <gtest/gtest.h>

#include "gadget.h"

namespace {

using Lines = std::vector<std::string>;

// Only position 0 can match, so this is a prefix test.
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// A factory that makes nothing, for the path on which a constructor has no object to wrap.
Padding* NoPadding(lua_State*) { return nullptr; }
struct BlockProbe {};

TEST(ClassRegister, ClassTablesHaveTheirShape) {
    GadgetScript script;
    const int top = lua_gettop(script.L());
    ClassRegister<Probe>::RegisterClassOutside(script.L(), "Probe", nullptr, nullptr);
    AdapterOwner::Adapter empty;
    ClassRegister<ProbeBase>::RegisterClassOutside(script.L(), "Based", nullptr, &empty);
    ClassRegister<GameObject>::RegisterClassVirtual(script.L(), "GameObject", nullptr, nullptr);
    ClassRegister<GameObject>::RegisterClassMethod(script.L(), "GameObject", "GetX", &GameObject::GetX);
    ClassRegister<GameObject>::RegisterClassMethod(script.L(), "Missing", "GetX", &GameObject::GetX);
    // Registration must leave the stack as it found it, even for the method whose class table does
    // not exist, which costs one log line.
    EXPECT_EQ(lua_gettop(script.L()), top);
    EXPECT_EQ(script.Lines(),
              (Lines{"[RegisterClassMethod] [LUA]Class table Missing is missing; method GetX is not bound."}));
    ASSERT_TRUE(script.Run(R"(
        function keys(t) local n = 0 for k in pairs(t) do n = n + 1 end return n end
        meta = getmetatable(Probe)
        registry = debug.getregistry().Probe)"));
    EXPECT_EQ(script.Eval("keys(meta) == 1 and type(meta.__call)"), "function");
    EXPECT_EQ(script.Eval("type(Probe.__gc) .. type(Probe.destroy)"), "functionfunction");
    EXPECT_EQ(script.Eval("registry.__metatable == Probe and registry.__index == Probe"), "true");
    // An empty collector override leaves the default collection hook.
    EXPECT_EQ(script.Eval("Based.__gc == Probe.__gc"), "false");
    // getupvalue returns no value at all for an index past the last upvalue. The count of 0 shows
    // that the hook is a function without upvalues and not a closure around the empty adapter.
    EXPECT_EQ(script.Eval("select('#', debug.getupvalue(Based.__gc, 1))"), "0");
    // A class registered as virtual gets neither hook, so scripts cannot destroy its objects
    // through the class table.
    EXPECT_EQ(script.Eval("GameObject.__gc == nil and GameObject.destroy == nil"), "true");
    EXPECT_EQ(script.Eval("keys(getmetatable(GameObject))"), "1");
}

TEST(ClassRegister, ConstructionFilesInstanceTables) {
    GadgetScript script;
    ClassRegister<Probe>::RegisterClassOutside(script.L(), "Probe", nullptr, nullptr);
    ASSERT_TRUE(script.Run("a = Gadget() b = Gadget() p = Probe()"));
    ASSERT_EQ(Made().size(), 2u);
    EXPECT_EQ(script.Eval("a.id ~= b.id and __REFS[0][a.id] == a and __REFS[0][b.id] == b"), "true");
    EXPECT_EQ(script.Eval("getmetatable(a) == Gadget and Gadget.__index == Gadget"), "true");
    // The type text is the class name with its length in front, as typeid gives it under GCC and
    // Clang: six letters in Gadget, five in Probe.
    EXPECT_EQ(script.Eval("a.type .. ' ' .. p.type"), "6Gadget 5Probe");
    // Each instance has two separate cells, its own and the one in its data proxy. Only the first
    // carries the class metatable and with it the collection hook.
    EXPECT_EQ(script.Eval("type(a.__self) == 'userdata' and a.__self ~= a.data.__self"), "true");
    EXPECT_EQ(script.Eval("getmetatable(a.__self) == Gadget and getmetatable(a.data.__self) == nil"), "true");
    // The id goes through Lua's own number-to-text conversion, so both sides of the comparison are
    // rounded and written alike.
    lua_pushnumber(script.L(), LuaManager::IdOf(Made()[0]));
    EXPECT_EQ(script.Eval("a.id"), LuaManager::ToText(script.L(), -1));
    lua_pop(script.L(), 1);
    // A factory that hands the object over, and default construction: count 2, owned.
    const LuaReference owned = LuaReferenceCounter<Gadget>::Get()[Made()[0]];
    EXPECT_EQ(owned.count, 2u);
    EXPECT_TRUE(owned.owned);
    lua_getglobal(script.L(), "p");
    lua_getfield(script.L(), -1, "__self");
    // The default constructor leaves the test no pointer to the Probe, so its address is read from
    // the cell in "__self". The entry is copied before the two stack values are popped.
    const LuaReference made = LuaReferenceCounter<Probe>::Get()[LuaCells::As<Probe>(LuaCells::At(script.L(), -1))];
    lua_pop(script.L(), 2);
    EXPECT_EQ(made.count, 2u);
    EXPECT_TRUE(made.owned);
    EXPECT_EQ(script.Eval("Probe.Reset == nil"), "true");
    EXPECT_TRUE(script.Lines().empty()) << Joined(script.Lines());
}

TEST(ClassRegister, AFactoryWithoutObjectGivesNil) {
    GadgetScript script;
    ClassRegister<Padding>::RegisterClassOutside(script.L(), "NoPadding", &NoPadding, nullptr);
    const size_t entries = LuaReferenceCounter<Padding>::Get().refs.size();
    // Called twice, and both times the script gets one nil rather than no value. The number of
    // counter entries afterwards shows that a null object is not recorded.
    ASSERT_TRUE(script.Run("r = NoPadding() n = select('#', NoPadding())"));
    EXPECT_EQ(script.Eval("r"), "nil");
    EXPECT_EQ(script.Eval("n"), "1");
    EXPECT_EQ(LuaReferenceCounter<Padding>::Get().refs.size(), entries);
}

struct RefusedCase {
    const char* chunk;
    const char* error;
};

// A constructor that cannot file its instance refuses before it makes anything.
TEST(ClassRegister, RefusedConstructionsAllocateNothing) {
    // The first three rows call __call directly, because an ordinary Gadget() passes the class
    // table as the first argument by itself. The last two remove the place where the instance
    // would be filed.
    const RefusedCase cases[] = {
        {"getmetatable(Gadget).__call(5)", "bad argument #1 to 'Gadget' (table expected, got number)"},
        {"getmetatable(Gadget).__call()", "bad argument #1 to 'Gadget' (table expected, got no value)"},
        {"getmetatable(Gadget).__call('x', 1)", "bad argument #1 to 'Gadget' (table expected, got string)"},
        {"__REFS[0] = nil Gadget()", "[LUA]No table for the current state in __REFS."},
        {"__REFS = 5 Gadget()", "[LUA]No table for the current state in __REFS."},
    };
    for (const RefusedCase& c : cases) {
        GadgetScript script;
        // Compared with the count after the failure: an object made before the refusal would have
        // no instance table to release it.
        const int before = Gadget::alive;
        EXPECT_FALSE(script.Run(c.chunk)) << c.chunk;
        ASSERT_FALSE(script.Lines().empty());
        EXPECT_TRUE(StartsWith(script.Lines()[0], std::string("[Pcall] Lua error: :c ") + c.error)) << script.Lines()[0];
        EXPECT_TRUE(Made().empty()) << c.chunk;
        EXPECT_EQ(Gadget::alive, before);
        EXPECT_EQ(lua_gettop(script.L()), 0);
    }
}

// Every RegisterObject through a table function: hands a new Gadget over unless
// the first argument is no table, and deletes it itself when refused.
void BindMaker(lua_State* L) {
    lua_newtable(L);
    lua_setglobal(L, "g_maker");
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_maker", "Gadget", [L]() {
        auto* gadget = new Gadget();
        // A false answer means that the object was not taken over, so it still belongs to this
        // function.
        if (!ClassRegister<Gadget>::RegisterObject(L, "Gadget", gadget, true)) delete gadget;
    });
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_maker", "Loose", [L]() {
        auto* gadget = new Gadget();
        // Marked as owned before it is registered, so the script side deletes it at Close. The
        // objects from the "Gadget" function are left unmarked.
        LuaReferenceCounter<Gadget>::Get().Own(gadget);
        ClassRegister<Gadget>::RegisterObject(L, "Gadget", gadget, false);
    });
    GlobalMethodRegister::RegisterGlobalTableMethod(L, "g_maker", "Nothing", [L]() {
        ClassRegister<Gadget>::RegisterObject(L, "Gadget", nullptr, false);
    });
}

TEST(ClassRegister, RegisterObjectHandsOverOrRaises) {
    GadgetScript script;
    BindMaker(script.L());
    const int before = Gadget::alive;
    // The table given as first argument becomes the instance's metatable in place of the class
    // table. It has no Count, so made.Count is nil.
    ASSERT_TRUE(script.Run("mt = {} made = g_maker.Gadget(mt) n = made.Count"));
    EXPECT_EQ(script.Eval("getmetatable(made) == mt and mt.__index == mt and __REFS[0][made.id] == made"), "true");
    EXPECT_EQ(script.Eval("n"), "nil");
    EXPECT_EQ(Gadget::alive, before + 1);
    script.log.Clear();
    EXPECT_FALSE(script.Run("g_maker.Gadget(5)"));
    ASSERT_FALSE(script.Lines().empty());
    EXPECT_EQ(script.Lines()[0],
              "[Pcall] Lua error: :c bad argument #1 to 'Gadget' (table expected, got number) -> [Gadget]");
    // Still one more than before: the refused object was deleted by the function that made it.
    EXPECT_EQ(Gadget::alive, before + 1);
    // Without the check, a first value that is no table leaves the class's own metatable.
    ASSERT_TRUE(script.Run("loose = g_maker.Loose(5) k = loose:Count()"));
    EXPECT_EQ(script.Eval("k"), "-7");
    ASSERT_TRUE(script.Run("loose = g_maker.Loose() k = getmetatable(loose) == Gadget"));
    EXPECT_EQ(script.Eval("k"), "true");
    script.log.Clear();
    EXPECT_FALSE(script.Run("g_maker.Nothing()"));
    ASSERT_FALSE(script.Lines().empty());
    EXPECT_EQ(script.Lines()[0], "[Pcall] Lua error: :c [LUA] on RegisterObject, null reference. -> [Nothing]");
    // The handed-over object is not owned by the script side: the engine deletes it.
    ASSERT_TRUE(script.Run("made = nil collectgarbage() collectgarbage()"));
    // Three objects live: the one behind "made" and the two loose ones. Collecting the instance of
    // an object that is not owned does not delete it.
    EXPECT_EQ(Gadget::alive, before + 3);
    script.Close();
    // Close deletes the two owned ones and leaves the handed-over object to its engine side,
    // played by the loop below.
    EXPECT_EQ(Gadget::alive, before + 1);
    // The counter's keys are addresses, and they are the only way back to the object that is left.
    for (auto& [address, entry] : LuaReferenceCounter<Gadget>::Get().refs)
        if (!entry.owned) delete reinterpret_cast<Gadget*>(static_cast<uintptr_t>(address));
    // The counter outlives the session. A stale entry could be mistaken for a new object that gets
    // the same address in a later test.
    LuaReferenceCounter<Gadget>::Get().refs.clear();
    EXPECT_EQ(Gadget::alive, before);
}

TEST(ClassRegister, MakeTypeObserverStoresAProxyUnderTheKey) {
    GadgetScript script;
    Gadget gadget;
    lua_newtable(script.L());
    lua_pushstring(script.L(), "data");
    ClassRegister<Gadget>::MakeTypeObserver(script.L(), &gadget, &IndexerHelper<Gadget>::Index,
                                            &IndexerHelper<Gadget>::Newindex);
    // The key is taken from the stack and the proxy stored under it, so only the holder table
    // remains.
    ASSERT_EQ(lua_gettop(script.L()), 1);
    lua_setglobal(script.L(), "holder");
    EXPECT_EQ(script.Eval("getmetatable(holder.data).__index == getmetatable(holder.data).__newindex"), "false");
    EXPECT_EQ(script.Eval("type(holder.data.__self)"), "userdata");
    EXPECT_EQ(script.Eval("holder.data.anything"), "nil");
    // The gadget is a local declared after the session, so it is destroyed first. Its cells must
    // be forgotten before the session closes, or they would name an object that is gone.
    LuaCells::Forget(script.L(), &gadget);
}

// Each class table of a class registered twice constructs with its own name and
// factory; the two sweeps delete each object once.
TEST(ClassRegister, ASecondRegistrationHasItsOwnConstructor) {
    GadgetScript script;
    // GadgetScript has already registered the class as "Gadget", so from here two class tables
    // share one C++ type and one reference counter.
    ClassRegister<Gadget>::RegisterClassOutside(script.L(), "Again", &MakeOwned<Gadget>, nullptr);
    const int before = Gadget::alive;
    ASSERT_TRUE(script.Run("a = Again() b = Gadget()"));
    EXPECT_EQ(Made().size(), 2u);
    EXPECT_EQ(script.Eval("getmetatable(a) == Again and getmetatable(a.__self) == Again"), "true");
    EXPECT_EQ(script.Eval("getmetatable(b.__self) == Gadget"), "true");
    EXPECT_EQ(Gadget::alive, before + 2);
    // Both registrations sweep the same counter, so the second sweep must find nothing left to
    // delete.
    script.Close();
    EXPECT_EQ(Gadget::alive, before);
}

struct LifetimeCase {
    const char* chunk;  // runs after g = Gadget()
    // How many objects, 0 or 1, are gone while the script still runs; Close accounts for the rest.
    int deletedBeforeClose;
};

// Each owned object is deleted exactly once, whichever way the script lets go.
TEST(ClassRegister, OwnedObjectsAreDeletedOnce) {
    // An owned object starts with a count of 2, so one release is not enough: a single destroy or
    // a collection alone deletes nothing, while two destroys, or a destroy followed by a
    // collection, delete it. A third destroy must change nothing. In the last row h still refers
    // to the instance after the deletion, and calling a method through it must not raise.
    const LifetimeCase cases[] = {
        {"", 0},
        {"g = nil collectgarbage() collectgarbage()", 0},
        {"g:destroy()", 0},
        {"g:destroy() g = nil collectgarbage() collectgarbage()", 1},
        {"g:destroy() g:destroy()", 1},
        {"g:destroy() g:destroy() g:destroy() g = nil collectgarbage()", 1},
        {"keep = g g:destroy()", 0},
        {"h = g:Me() g:destroy() g:destroy() n = h:Count()", 1},
    };
    for (const LifetimeCase& c : cases) {
        GadgetScript script;
        const int before = Gadget::alive;
        ASSERT_TRUE(script.Run("g = Gadget()"));
        ASSERT_TRUE(script.Run(c.chunk)) << c.chunk << "\n" << Joined(script.Lines());
        // One Gadget was made after the count was taken, so before + 1 - alive is the number
        // deleted so far.
        EXPECT_EQ(before + 1 - Gadget::alive, c.deletedBeforeClose) << c.chunk;
        script.Close();
        EXPECT_EQ(Gadget::alive, before) << c.chunk;
    }
}

int collectorCalls = 0;
AdapterOwner::Adapter& Collector() {
    // Static, because registration is given its address and the hook is called long after this
    // function has returned.
    static AdapterOwner::Adapter collector = [](lua_State* L) {
        ++collectorCalls;
        lua_pushstring(L, "collected");
        return 1;
    };
    return collector;
}

// A collector override runs when a script calls __gc as a method, not when the
// cell itself is collected, which then passes without a line.
TEST(ClassRegister, ACollectorOverrideRunsOnlyAsAMethod) {
    GadgetScript script;
    collectorCalls = 0;
    ClassRegister<BlockProbe>::RegisterClassOutside(script.L(), "Block", nullptr, &Collector());
    ASSERT_TRUE(script.Run("b = Block() r = b:__gc()"));
    EXPECT_EQ(collectorCalls, 1);
    EXPECT_EQ(script.Eval("r"), "collected");
    script.log.Clear();
    // The instance is filed in __REFS[0] as well, so that table is replaced too, and then the cell
    // can be collected.
    ASSERT_TRUE(script.Run("b = nil __REFS[0] = {} collectgarbage() collectgarbage()"));
    EXPECT_EQ(collectorCalls, 1);
    EXPECT_TRUE(script.Lines().empty()) << Joined(script.Lines());
}

// The script side may wrap an existing object by its address only while that
// address names a live object of the class.
TEST(ClassRegister, AddressFactoryAcceptsOnlyLiveObjects) {
    GadgetScript script;
    // Three cases of address: known is vouched for by the callback alone, wrapped is already
    // registered with the script side, and gone is registered and then deleted.
    auto* known = new TestObject();
    auto* wrapped = new TestObject();
    auto* gone = new TestObject();
    ClassRegister<GameObject>::RegisterClassVirtual(
        script.L(), "GameObject",
        ClassRegister<GameObject>::CheckedAddressFactory(
            [known](uintptr_t address) -> GameObject* {
                // The number from the script is only compared, not followed, so an arbitrary
                // address does no harm here.
                return address == reinterpret_cast<uintptr_t>(known) ? known : nullptr;
            }),
        nullptr);
    ClassRegister<GameObject>::RegisterClassMethod(script.L(), "GameObject", "GetX", &GameObject::GetX);
    known->SetX(3);
    wrapped->SetX(4);
    MakeLuaObject<TestObject>::Make(script.L(), wrapped, "GameObject", true);
    lua_setglobal(script.L(), "w");
    MakeLuaObject<TestObject>::Make(script.L(), gone, "GameObject", true);
    lua_setglobal(script.L(), "x");
    // Taken before the delete, because the value of a pointer may not be used once its object is
    // gone.
    const lua_Number goneId = LuaManager::IdOf(gone);
    delete gone;
    lua_pushnumber(script.L(), LuaManager::IdOf(known));
    lua_setglobal(script.L(), "knownId");
    lua_pushnumber(script.L(), goneId);
    lua_setglobal(script.L(), "goneId");
    ASSERT_TRUE(script.Run("p = Gadget()"));
    EXPECT_EQ(script.Eval("GameObject(knownId):GetX()"), "3") << Joined(script.Lines());
    // The callback knows nothing of this object, so it is accepted because it has been wrapped
    // before.
    EXPECT_EQ(script.Eval("GameObject(w.id):GetX()"), "4");
    // In order: a deleted object, a live one of another class, an arbitrary number, a negative
    // one, a fraction, a string of digits that Lua itself would convert, and no argument. All end
    // in the same error, with no new instance.
    const char* refused[] = {"GameObject(goneId)", "GameObject(p.id)",  "GameObject(12345)", "GameObject(-1)",
                             "GameObject(0.5)",    "GameObject('1234')", "GameObject()"};
    for (const char* chunk : refused) {
        script.log.Clear();
        EXPECT_FALSE(script.Run(chunk)) << chunk;
        ASSERT_FALSE(script.Lines().empty());
        EXPECT_TRUE(StartsWith(script.Lines()[0], "[Pcall] Lua error: :c [LUA] on RegisterObject, null reference."))
            << chunk << ": " << script.Lines()[0];
    }
    // The session closes first, while both objects still exist. They are not owned by the script
    // side, so the test deletes them itself.
    script.Close();
    delete known;
    delete wrapped;
}

}  // namespace
