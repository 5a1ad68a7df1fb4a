// The engine's script classes as scripts make and drop them: who owns each
// object at each step (construction, destroy, collection, shutdown), the
// constructors' argument rules, and handles on live game objects only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/app/genericstate.h"
#include "core/timer.h"
#include "graphics/colorreplacer.h"
#include "graphics/customfont.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "objects/gameobject.h"
#include "objects/poolmanager.h"
#include "resources/resourcemanager.h"
#include "script/api/scriptmade.h"
#include "script/luagamestate.h"
#include "script/luagetter.h"
#include "script/luaobject.h"
#include "script/luareferencecounter.h"
#include "script/luaui.h"
#include "sound/sound.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/luasession.h"
#include "support/pushedstate.h"

namespace shades = testkit::shades;
using testkit::HeadlessGraphics;
using testkit::LuaSession;
using testkit::LuaStart;

namespace {

// Reads the counter that belongs to class T. An object without an entry reads as {0, false}, the
// same as a registered but unowned object whose count has dropped to 0; use HasEntry where that
// difference matters.
template <class T>
LuaReference EntryOf(const void* object) {
    auto& counter = LuaReferenceCounter<T>::Get();
    return counter.Has(object) ? counter[object] : LuaReference{0, false};
}

// The address serves only as a key, so the tests may ask about an object that has already been
// freed.
template <class T>
bool HasEntry(const void* object) {
    return LuaReferenceCounter<T>::Get().Has(object);
}

// A plain state whose objects live in its second pool manager, as a level's do.
using World = testkit::IdleState;

// The chunk that gives a state its table in "__REFS", as Game::AddState does.
std::string StateTable(const GenericState* state) {
    // The address travels as a decimal integer, since the chunk is plain source text that Lua
    // parses into a number.
    return "MakeState(" + std::to_string(reinterpret_cast<uintptr_t>(state)) + ", 0)";
}

// Reads a numeric Lua expression, such as o.id, back into a pointer. '%.0f' prints every digit:
// Lua's usual format for a float keeps about 14, while a 48-bit address can need 15. If the
// expression gives no number, stoull throws and the test fails there instead of going on with a
// bad pointer.
const void* AddressOf(LuaSession& session, const std::string& expression) {
    const std::string text = session.Eval("string.format('%.0f', " + expression + ")");
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(std::stoull(text)));
}

// The engine's script classes with a window and the engine archive's font.
class ScriptClassTest : public testkit::HeadlessWithEngine {};

// One script class with the results expected of it. The counters are templates, a separate one for
// each class, so a row carries function pointers to the right lookups and one loop can serve all
// classes.
struct OwnershipRow {
    const char* name;
    const char* make;
    // True if releasing the last count frees the object; false if it stays registered until the
    // session closes.
    bool owned;
    // With 2, destroy gives up one count and the collection of the handle the other. With 1,
    // destroy alone brings the count to 0.
    uint64_t countAfterMake;
    LuaReference (*entry)(const void*);
    bool (*has)(const void*);
};

// T must be the class that the chunk in `make` constructs. With another class the lookups would
// ask the wrong counter and find no entry.
template <class T>
OwnershipRow Row(const char* name, const char* make, bool owned, uint64_t count) {
    return OwnershipRow{name, make, owned, count, &EntryOf<T>, &HasEntry<T>};
}

// Count and ownership are separate: CustomFont is counted twice like the owned classes, yet it is
// not freed when its counts run out. The file names given here do not exist, so an object whose
// loading failed has to be counted like any other.
const OwnershipRow kOwnership[] = {
    Row<Stopwatch>("Stopwatch", "Stopwatch()", true, 2),
    Row<Timer>("Timer", "Timer()", true, 2),
    Row<ColorReplacer>("ColorReplacer", "ColorReplacer()", true, 2),
    Row<Text>("Text", "Text('hello')", true, 2),
    Row<Sprite>("Sprite", "Sprite('nothing.png')", true, 2),
    Row<CustomFont>("CustomFont", "CustomFont('nothing.kratt')", false, 2),
    Row<Sound>("Sound", "Sound()", false, 1),
    Row<LuaGameState>("LuaGameState", "LuaGameState()", false, 1),
    Row<LuaUi>("LuaUi", "LuaUi()", false, 1),
};

// destroy, then the collection of the last reference: an owned object goes then.
TEST_F(ScriptClassTest, DestroyThenCollectionFreesOwnedObjectsOnly) {
    // Each row gets a session of its own. Traced for Stopwatch: 2 after the constructor, 1 after
    // destroy, no entry after the collection. For Sound: 1, then 0, and the entry stays until
    // Close.
    for (const OwnershipRow& row : kOwnership) {
        SCOPED_TRACE(row.name);
        LuaSession session{LuaStart::Engine};
        ASSERT_TRUE(session.Run(std::string("o = ") + row.make)) << session.lastError;
        const void* object = AddressOf(session, "o.id");
        // This is a copy of the entry, so it keeps the values from before destroy; the later
        // checks look the entry up again.
        LuaReference entry = row.entry(object);
        EXPECT_EQ(entry.count, row.countAfterMake);
        EXPECT_EQ(entry.owned, row.owned);
        // The table must hold the very instance the script got, not a second wrapper around the
        // same object. No state is pushed in this test, and the instance is filed under index 0.
        EXPECT_EQ(session.Eval("rawequal(__REFS[0][o.id], o)"), "true");

        ASSERT_TRUE(session.Run("o:destroy()")) << session.lastError;
        EXPECT_EQ(session.Eval("__REFS[0][o.id]"), "nil");
        EXPECT_EQ(row.entry(object).count, row.countAfterMake - 1);
        // Still answering until collected.
        EXPECT_EQ(session.Eval("type(o.id)"), "number");

        // The global has to be cleared first, or the handle stays reachable. Two collections are
        // run because Lua calls finalizers in one cycle and can reclaim the finalized objects only
        // in a later one.
        ASSERT_TRUE(session.Run("o = nil collectgarbage() collectgarbage()"));
        EXPECT_EQ(row.has(object), !row.owned) << "an owned object goes with its last handle";
        session.Close();
        EXPECT_FALSE(row.has(object)) << "shutdown frees what is left";
        // The list of script-made objects must be empty as well, so the next row starts from
        // nothing.
        EXPECT_EQ(ScriptMade::Count(), 0u);
    }
}

// Never destroyed: the instance in "__REFS" keeps one count, so collection of
// the handle alone never frees the object; shutdown does.
TEST_F(ScriptClassTest, ObjectsNeverDestroyedAreFreedAtShutdown) {
    for (const OwnershipRow& row : kOwnership) {
        SCOPED_TRACE(row.name);
        LuaSession session{LuaStart::Engine};
        // Clearing the table slot by hand makes the handle collectable without giving up the count
        // that destroy would have released. With the slot left in place the table would keep the
        // instance reachable and nothing would be collected.
        ASSERT_TRUE(session.Run(std::string("o = ") + row.make + " __REFS[0][o.id] = nil")) << session.lastError;
        const void* object = AddressOf(session, "o.id");
        ASSERT_TRUE(session.Run("o = nil collectgarbage() collectgarbage()"));
        EXPECT_TRUE(row.has(object));
        // 2 after the constructor less 1 for the collected handle leaves 1, so the object has to
        // survive. For unowned rows only the entry's presence is checked, because their counts
        // start at different values.
        if (row.owned) {
            EXPECT_EQ(row.entry(object).count, 1u);
        }
        session.Close();
        EXPECT_FALSE(row.has(object));
    }
}

// `setup` runs as a chunk, then `expression` is evaluated in the same session and compared as
// text, so numbers and booleans must be written the way Lua prints them.
struct Answer {
    const char* setup;
    const char* expression;
    const char* expected;
};

TEST_F(ScriptClassTest, ValueClassesAnswerThroughTheirMethods) {
    // Timers count down: a duration of 5, started and updated by 2, reads 3. A new timer reads 0
    // without being finished, while Restart with no duration finishes at once. The stopwatch is
    // compared with >= because time may pass between Set and Get. A replacer maps 1 to 2 and
    // leaves unlisted values as they are. Writes through `data` must show in the getters.
    const Answer answers[] = {
        {"t = Timer()", "t:Get() .. tostring(t:HasFinished()) .. tostring(t:IsEnabled())", "0falsefalse"},
        {"t = Timer() t:Restart()", "tostring(t:HasFinished())", "true"},
        {"t = Timer() t:Set(5) t:Reset()", "t:Get() .. ',' .. t:GetDuration()", "5,5"},
        {"t = Timer() t:SetDuration(5) t:Start() t:Update(2)", "t:Get()", "3"},
        {"t = Timer() t:SetDuration(-3)", "t:GetDuration()", "0"},
        {"t = Timer() t.data.m_time = 2.5", "t:Get() .. ',' .. t.data.m_time", "2.5,2.5"},
        {"s = Stopwatch() s:Set(500)", "tostring(s:Get() >= 500)", "true"},
        {"c = ColorReplacer()", "c:Get(7)", "7"},
        {"c = ColorReplacer() c:AddReplacer(1, 2)", "c:Get(1) .. ',' .. c:Get(2)", "2,2"},
        {"c = ColorReplacer() c:AddReplacer(1, 2) c:clear()", "c:Get(1)", "1"},
        {"f = CustomFont('nothing.kratt')", "tostring(f.data.loaded)", "false"},
        {"f = CustomFont('nothing.kratt')", "f:Render('hi', {x = 1, y = 2}, 255).x", "0"},
        {"o = Sound()", "tostring(o:IsOpen()) .. ',' .. o:GetDuration()", "false,-1"},
        {"p = Sprite('nothing.png')", "tostring(p:GetFlip())", "nil"},
        {"p = Sprite('nothing.png')", "rawequal(p:GetMe(), p)", "true"},
        {"p = Sprite('nothing.png')", "p:GetFrame().x == p:GetCurrentFrame().x", "true"},
    };
    // A new session for each case keeps the globals t, s, c, f, o and p of one case from reaching
    // the next.
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.setup);
        LuaSession session{LuaStart::Engine};
        ASSERT_TRUE(session.Run(a.setup)) << session.lastError;
        EXPECT_EQ(session.Eval(a.expression), a.expected) << session.lastError;
    }
}

// An infinity or NaN from a script is refused where it is handed over, and so is a
// number no float holds; one that a float holds, however far, draws nowhere harmful.
TEST_F(ScriptClassTest, NumbersOutOfEveryRangeAreRefusedOrHeldToThePixels) {
    // 1e300 is finite as a Lua double but lies beyond the largest float, about 3.4e38, so it is
    // treated like the infinities. The row with 2.5 is the control that passes unchanged.
    const Answer answers[] = {
        {"t = Timer() t:SetDuration(1/0)", "t:GetDuration()", "0"},
        {"t = Timer() t:SetDuration(-1/0)", "t:GetDuration()", "0"},
        {"t = Timer() t:SetDuration(0/0)", "t:GetDuration()", "0"},
        {"t = Timer() t:SetDuration(1e300)", "t:GetDuration()", "0"},
        {"t = Timer() t:SetDuration(2.5)", "t:GetDuration()", "2.5"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.setup);
        LuaSession session{LuaStart::Engine};
        ASSERT_TRUE(session.Run(a.setup)) << session.lastError;
        EXPECT_EQ(session.Eval(a.expression), a.expected) << session.lastError;
        // Compares two booleans: the message must appear exactly when 0 was put in place of the
        // number. A row whose proper answer is a plain 0 therefore does not belong in this table.
        EXPECT_EQ(session.log.Mentions("is no finite number; 0 instead"), std::string(a.expected) == "0");
    }
    // 3e38 is just under the float limit and 3e9 fits a float but not a 32-bit int, so these
    // values pass the check at the script's border and reach the drawing code, which has to cope
    // with them.
    LuaSession session{LuaStart::Engine};
    ASSERT_TRUE(session.Run("t = Text('far', 12) t:SetScaleX(-1e30) t:SetScaleY(3e38)\n"
                            "t:Render({x = 3e38, y = -3e38}) t:Render({x = 3e9, y = 0})\n"
                            "p = Sprite('nothing.png') p:SetCenter({x = 3e38, y = -3e38})\n"))
        << session.lastError;
    EXPECT_FALSE(session.log.Mentions("is no finite number"));
}

// A scale past the one at which a source pixel spans the 160-pixel screen shows nothing
// more: a script's is held there, either way, for sprites and texts alike.
TEST_F(ScriptClassTest, ScalesAreHeldToWhatTheScreenCanShow) {
    // The limit keeps the sign: -160.5 becomes -160, so a mirrored object stays mirrored. Values
    // within the limit, such as 2.5 and -0.5, are left alone. The text case measures w and h
    // before scaling and expects 160 * w and -160 * h; w > 0 is required so that an empty text
    // cannot pass as 0 == 0.
    const Answer answers[] = {
        {"p = Sprite('nothing.png') p:SetScale({x = 1e5, y = -1e5})", "p:GetScale().x .. ',' .. p:GetScale().y",
         "160,-160"},
        {"p = Sprite('nothing.png') p:SetScaleX(3e38) p:SetScaleY(-160.5)", "p:GetScale().x .. ',' .. p:GetScale().y",
         "160,-160"},
        {"p = Sprite('nothing.png') p:SetScale({x = 2.5, y = -0.5})", "p:GetScale().x .. ',' .. p:GetScale().y",
         "2.5,-0.5"},
        {"t = Text('wide', 12) w = t:GetWidth() h = t:GetHeight() t:SetScaleX(1e30) t:SetScaleY(-1e5)",
         "tostring(w > 0 and t:GetWidth() == 160 * w and t:GetHeight() == -160 * h)", "true"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.setup);
        LuaSession session{LuaStart::Engine};
        ASSERT_TRUE(session.Run(a.setup)) << session.lastError;
        EXPECT_EQ(session.Eval(a.expression), a.expected) << session.lastError;
    }
}

TEST_F(ScriptClassTest, AFlipHasNoScriptFormAndAMissingFontSaysSo) {
    LuaSession session{LuaStart::Engine};
    // The chunk has to run to its end: neither the flip nor the missing font raises a script
    // error, and the log is the only place where they show.
    ASSERT_TRUE(session.Run("p = Sprite('nothing.png') p:GetFlip() f = CustomFont('nothing.kratt')"));
    EXPECT_TRUE(session.log.Mentions("[GenericLuaReturner]Undefined type called 16SDL_RendererFlip."));
    EXPECT_TRUE(session.log.Mentions("[CustomFont::CustomFont] Cannot load [nothing.kratt]"));
}

// The constructor's argument list as script source, and the fields the C++ object must hold
// afterwards.
struct TextCase {
    const char* arguments;
    const char* text;
    int size;
    SDL_Color color;
};

TEST_F(ScriptClassTest, TextReadsItsArgumentsFromTheLast) {
    // Without arguments the text is empty, the size 12 and the colour 100, 100, 100, 255. A colour
    // table replaces that grey as a whole: {r = 1} gives 1, 0, 0, 255, so a missing channel counts
    // as 0 and a missing alpha as 255. With four arguments the first one is passed over.
    const TextCase cases[] = {
        {"'a'", "a", 12, {100, 100, 100, 255}},
        {"'a', 20", "a", 20, {100, 100, 100, 255}},
        {"'a', 20, {r = 1}", "a", 20, {1, 0, 0, 255}},
        {"'ignored', 'a', 20, {g = 2, a = 7}", "a", 20, {0, 2, 0, 7}},
        {"", "", 12, {100, 100, 100, 255}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        LuaSession session{LuaStart::Engine};
        ASSERT_TRUE(session.Run(std::string("t = Text(") + c.arguments + ")")) << session.lastError;
        // The cast is valid only because the id is the address of the Text itself. The pointer is
        // borrowed and good for as long as the script keeps t.
        const Text* text = static_cast<const Text*>(AddressOf(session, "t.id"));
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->fontSize, c.size);
        EXPECT_EQ(text->color.r, c.color.r);
        EXPECT_EQ(text->color.g, c.color.g);
        EXPECT_EQ(text->color.b, c.color.b);
        EXPECT_EQ(text->color.a, c.color.a);
        // The instance kept its class: its methods answer.
        EXPECT_EQ(session.Eval("t:GetText()"), c.text);
    }
}

TEST_F(ScriptClassTest, TextsNeverShareATexture) {
    LuaSession session{LuaStart::Engine};
    ASSERT_TRUE(session.Run("a = Text('one') b = Text('two')"));
    const Text* a = static_cast<const Text*>(AddressOf(session, "a.id"));
    const Text* b = static_cast<const Text*>(AddressOf(session, "b.id"));
    // Two checks are needed: if a had no texture at all, the comparison with b's would pass
    // without proving anything.
    ASSERT_NE(a->GetTexture(), nullptr);
    EXPECT_NE(a->GetTexture(), b->GetTexture());
    // Frees b while a lives on. Had the two shared a texture, a would lose its own here, which the
    // next checks would show from both C++ and the script.
    ASSERT_TRUE(session.Run("b:destroy() b = nil collectgarbage() collectgarbage()"));
    EXPECT_TRUE(a->IsWorking());
    EXPECT_EQ(session.Eval("a:IsWorking()"), "true");

    // A Text taken by value is a copy with no texture of the source's.
    lua_getglobal(session.L(), "a");
    // Index -1 is the top of the Lua stack, where lua_getglobal has just put a. The copy and a
    // have different lifetimes, so a shared texture pointer could outlast its owner.
    const Text copy = GenericLuaGetter<Text>::Call(session.L(), -1, true);
    EXPECT_EQ(copy.GetText(), "one");
    EXPECT_NE(copy.GetTexture(), a->GetTexture());
}

TEST_F(ScriptClassTest, SpriteTakesItsPathFromTheLastArgument) {
    // Six pixels in 2 columns and 3 rows; the sides differ so that a swapped width and height
    // would be noticed.
    const std::string png = testkit::EncodePng(2, 3, std::vector<uint32_t>(6, shades::Dark));
    struct Case {
        const char* arguments;
        bool loaded;
    };
    // Leading extra arguments are passed over, so 'pic.png' counts in third place. A ColorReplacer
    // at the end is not taken for the path; the argument before it is.
    const Case cases[] = {{"'pic.png'", true},
                          {"'missing.png'", false},
                          {"'a', 'b', 'pic.png'", true},
                          {"'pic.png', ColorReplacer()", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        LuaSession session{LuaStart::Engine};
        session.dir.Write("pic.png", png);
        // Declared after the session, so it is destroyed first and the state goes while Lua is
        // still open.
        testkit::PushedState pushed(new World());
        // MakeState has to come first in the chunk: the sprite made after it is filed in the table
        // that this call creates for the state.
        ASSERT_TRUE(session.Run(StateTable(pushed.state) + std::string(" s = Sprite(") + c.arguments + ")"))
            << session.lastError;
        EXPECT_EQ(session.Eval("s:IsLoaded()"), c.loaded ? "true" : "false");
        EXPECT_EQ(session.Eval("s:GetWidth() .. 'x' .. s:GetHeight()"), c.loaded ? "2x3" : "0x0");
    }
}

// A folder's name is no image: it is refused before anything is read, and the
// script gets an empty sprite.
TEST_F(ScriptClassTest, ASpriteOfAFolderIsEmpty) {
    LuaSession session{LuaStart::Engine};
    // Writing a file inside it makes the folder exist, so 'lua' names something real and the test
    // does not merely repeat the missing-file case.
    session.dir.Write("lua/other.lua", "");
    testkit::PushedState pushed(new World());
    ASSERT_TRUE(session.Run(StateTable(pushed.state) + " s = Sprite('lua')")) << session.lastError;
    EXPECT_EQ(session.Eval("s:IsLoaded()"), "false");
    EXPECT_TRUE(session.log.Has("[OpenRegularFile] [lua] is not a regular file; it is not read"));
}

// A box in a world: alive until told otherwise.
class Block : public GameObject {
public:
    // Sets the inherited box and solid flag, which the collision query and the script handles
    // read; `isDead` goes into the block's own flag.
    Block(float x, float y, float w, float h, bool isSolid, bool isDead) : dead(isDead) {
        box = GenericRect<float>{x, y, w, h};
        solid = isSolid;
    }
    // Answers from the flag alone, so a block can be dead from the start and still sit in its
    // pool. The tests can then see that it is skipped, not that it was removed.
    bool IsDead() override { return dead; }
    bool dead;
};

// A world with five boxes around `a` (0, 0, 10, 10): b overlaps and is solid, c
// only touches and is not solid, d overlaps but is dead, e is far away.
struct BlockWorld {
    BlockWorld() : pushed(new World()) {
        // The pools keep the blocks. The pointers stored here are borrowed and hold only while the
        // pushed state lives.
        PoolManager* pools = pushed.state->GetStatePoolManager();
        a = pools->AddInstance(Block(0, 0, 10, 10, true, false));
        b = pools->AddInstance(Block(5, 5, 10, 10, true, false));
        c = pools->AddInstance(Block(10, 0, 5, 5, false, false));
        d = pools->AddInstance(Block(2, 2, 4, 4, true, true));
        e = pools->AddInstance(Block(100, 100, 5, 5, true, false));
        // An empty group, so the collision cases can tell a group with nothing in it (0) from a
        // group that does not exist (1).
        group = pools->CreatePoolGroup({});
        // An EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(session.Run(StateTable(pushed.state))) << session.lastError;
    }
    // Gives the same digits as string.format('%.0f', o.id) in Lua, so the result can serve both as
    // a constructor argument and as an expected id.
    static std::string Id(const GameObject* object) { return std::to_string(reinterpret_cast<uintptr_t>(object)); }

    // Members are built in this order and destroyed in reverse: the session must come before
    // `pushed` so that Lua is open for the state's whole life.
    LuaSession session{LuaStart::Engine};
    testkit::PushedState pushed;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    GameObject* d = nullptr;
    GameObject* e = nullptr;
    int group = -1;
};

TEST(GameObjectHandleTest, OnlyLiveObjectsOfTheStateAreWrapped) {
    BlockWorld world;
    struct Case {
        const char* name;
        std::string argument;
        bool wrapped;
    };
    // An id has to match a live object exactly. The address plus 0.5 must not be cut down to a
    // valid one, nor may the sign be dropped from a negative one. The number 12345 is well formed
    // but belongs to no object of the state.
    const Case cases[] = {
        {"live", BlockWorld::Id(world.a), true},
        {"dead", BlockWorld::Id(world.d), false},
        {"unknown", "12345", false},
        {"nil", "nil", false},
        {"negative", "-" + BlockWorld::Id(world.a), false},
        {"fraction", BlockWorld::Id(world.a) + " + 0.5", false},
        {"text", "'abc'", false},
        {"none", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused constructor raises an error before the assignment takes place, so h would
        // still hold the handle of an earlier case. That is why h is used only where wrapping
        // succeeded.
        const bool ran = world.session.Run("h = GameObject(" + c.argument + ")");
        EXPECT_EQ(ran, c.wrapped) << world.session.lastError;
        if (c.wrapped) {
            EXPECT_EQ(world.session.Eval("h:GetX() .. ',' .. h:GetWidth() .. ',' .. tostring(h:GetSolid())"),
                      "0,10,true");
            EXPECT_EQ(world.session.Eval("h:GetMyRef() == h.id"), "true");
            // Unlike an object the script made itself, this handle has no destroy method: the
            // pools own the object.
            EXPECT_EQ(world.session.Eval("type(h.destroy)"), "nil");
        } else {
            EXPECT_NE(world.session.lastError.find("[LUA] on RegisterObject, null reference."), std::string::npos)
                << world.session.lastError;
        }
    }
    EXPECT_TRUE(world.session.log.Has("[LuaBase][Warning]Argument 2 is nil"));
}

TEST(GameObjectHandleTest, AHandleWritesThroughToTheObject) {
    BlockWorld world;
    // Covers both ways of writing, a method call and a field of `data`. Block b starts out solid,
    // so reading false from the C++ object proves that the write arrived.
    ASSERT_TRUE(world.session.Run("h = GameObject(" + BlockWorld::Id(world.b) +
                                  ") h:SetBox({x = 1, y = 2, w = 3, h = 4}) h.data.solid = false"))
        << world.session.lastError;
    EXPECT_EQ(world.b->box, (GenericRect<float>{1, 2, 3, 4}));
    EXPECT_FALSE(world.b->solid);
    EXPECT_EQ(world.session.Eval("tostring(h.data.solid)"), "false");
}

TEST(CollisionTableTest, ListsTheLiveOverlappingObjectsOfTheGroup) {
    BlockWorld world;
    // ids turns a list of handles into one line of addresses in list order, so the comparison
    // checks the order too. An empty list gives an empty text.
    const std::string ids =
        "function ids(list) local out = {} for i, o in ipairs(list) do out[i] = "
        "string.format('%.0f', o.id) end return table.concat(out, ' ') end "
        "me = GameObject(" +
        BlockWorld::Id(world.a) + ")";
    ASSERT_TRUE(world.session.Run(ids)) << world.session.lastError;
    struct Case {
        const char* call;
        std::string expected;
    };
    // Block b starts at (5, 5), inside a; c starts at x = 10, exactly on a's right edge, and
    // touching counts. The last argument set to true keeps solid objects only, which drops c. Here
    // -1 searches the state's objects without naming a group. A call with a colon passes
    // g_collision as an extra first argument, and the result must not change.
    const Case cases[] = {
        {"g_collision.GetCollidingObjects(me, -1, false)", BlockWorld::Id(world.b) + " " + BlockWorld::Id(world.c)},
        {"g_collision:GetCollidingObjects(me, -1, false)", BlockWorld::Id(world.b) + " " + BlockWorld::Id(world.c)},
        {"g_collision.GetCollidingObjects(me, -1, true)", BlockWorld::Id(world.b)},
        {"g_collision.GetCollidingObjects(me, 0, false)", ""},
        {"g_collision.GetCollidingObjects(me, 1, false)", ""},
        {"g_collision.GetCollidingObjects(me, -2, false)", ""},
        {"g_collision.GetCollidingObjects(nil, -1, false)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(world.session.Eval(std::string("ids(") + c.call + ")"), c.expected) << world.session.lastError;
    }
    EXPECT_TRUE(world.session.log.Has("[GetCollidingObjects] [Warning] no pool group 1; nothing collides."));
    EXPECT_TRUE(world.session.log.Has("[GetCollidingObjects] [Warning] no pool group -2; nothing collides."));
    // The objects come back as handles of their own class, filed in the state's table.
    EXPECT_EQ(world.session.Eval("g_collision.GetCollidingObjects(me, -1, true)[1].type"),
              world.session.Eval("me.type"));
}

TEST(LuaObjectClassTest, AnObjectOfAStateWithoutItsPoolStaysUnregistered) {
    LuaSession session{LuaStart::Engine};
    testkit::PushedState pushed(new World());
    ASSERT_TRUE(session.Run(StateTable(pushed.state) + " o = LuaObject(3, 4)")) << session.lastError;
    // Pool index -1 shows that no pool took the object; its position is kept all the same.
    EXPECT_EQ(session.Eval("o:GetX() .. ',' .. o:GetY() .. ',' .. o:GetPoolIndex()"), "3,4,-1");
    EXPECT_EQ(session.Eval("o:GetMyRef() == o.id"), "true");
    EXPECT_EQ(session.Eval("rawequal(o:GetMyObj(), o)"), "true");
    ASSERT_TRUE(session.Run("o.data.perspective = 5 o.data.forceUpdate = true"));
    EXPECT_EQ(session.Eval("o:hasPerspective()"), "5");
    // This pointer is read again after destroy, which works only because the script does not own
    // the object.
    const auto* object = static_cast<const LuaObject*>(AddressOf(session, "o.id"));
    EXPECT_TRUE(object->forceUpdate);
    // An object without an entry would also read as not owned, so this says who frees it, not
    // whether it is registered.
    EXPECT_EQ(EntryOf<LuaObject>(object).owned, false);

    // destroy lets go of the handle only; Destroy kills the object.
    ASSERT_TRUE(session.Run("o:destroy()"));
    EXPECT_TRUE(object->alive);
    ASSERT_TRUE(session.Run("o:Destroy()"));
    EXPECT_FALSE(object->alive);
}

// Wrapped again as a GameObject, a script object's handle answers Is through the
// engine, which asks the script's handle again: the second asking answers false.
TEST(LuaObjectClassTest, IsOfAnObjectWrappedAgainEnds) {
    LuaSession session{LuaStart::Engine};
    testkit::PushedState pushed(new World());
    ASSERT_TRUE(session.Run(StateTable(pushed.state) + " o = LuaObject(3, 4) g = GameObject(o.id)"))
        << session.lastError;
    auto* object = static_cast<LuaObject*>(const_cast<void*>(AddressOf(session, "o.id")));
    // Drops what the setup logged, so the later search for a stack overflow covers only the calls
    // to Is.
    session.log.Clear();
    EXPECT_EQ(session.Eval("tostring(g:Is(12345))"), "false");
    EXPECT_FALSE(object->Is(12345));
    EXPECT_TRUE(object->Is(Types::Get<LuaObject>()));
    EXPECT_FALSE(session.log.Mentions("stack overflow"));
    // A script's own Is still answers.
    ASSERT_TRUE(session.Run("function g:Is(kind) return kind == 7 end"));
    // The function was set on the handle g from the script, and the question comes from C++ on the
    // object itself: 7 gives true and 8 false, so the call does reach the script's version.
    EXPECT_TRUE(object->Is(7));
    EXPECT_FALSE(object->Is(8));
}

TEST(LuaObjectClassTest, WithoutACurrentStateTheConstructorGivesNil) {
    LuaSession session{LuaStart::Engine};
    // No state is pushed in this test. The constructor returns nil instead of raising an error, so
    // a script has to check the result itself.
    EXPECT_EQ(session.Eval("LuaObject(1, 2)"), "nil");
}

TEST(LuaUiClassTest, AddWindowTakesAnElementOnce) {
    LuaSession session{LuaStart::Engine};
    testkit::PushedState pushed(new World());
    ASSERT_TRUE(session.Run(StateTable(pushed.state) + " w = LuaUi() child = LuaUi()")) << session.lastError;
    // One call, the number of windows the state must hold after it, and a log line to look for; a
    // null `line` means the log is not checked.
    struct Step {
        const char* chunk;
        size_t windows;
        const char* line;
    };
    // The steps share one session and build on each other: w becomes a window in the first, so the
    // second is refused, and the last gives child a mother before trying to add it. The window
    // count stays at 1 after the first step.
    const Step steps[] = {
        {"g_ui.AddWindow(w)", 1, nullptr},
        {"g_ui:AddWindow(w)", 1, "it already has an owner"},
        {"g_ui.AddWindow(nil)", 1, "[AddWindow] [Warning] no element to add."},
        {"w:AddComponent(child) g_ui.AddWindow(child)", 1, "it already has an owner"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chunk);
        ASSERT_TRUE(session.Run(step.chunk)) << session.lastError;
        EXPECT_EQ(pushed.state->windows.size(), step.windows);
        if (step.line != nullptr) {
            EXPECT_TRUE(session.log.Mentions(step.line));
        }
    }
    // The refused AddWindow must leave the earlier owner in place.
    EXPECT_EQ(session.Eval("rawequal(child:GetMother(), w)"), "true");
}

TEST(LuaUiClassTest, ElementsNeverAddedAreFreedOnceAtShutdown) {
    LuaSession session{LuaStart::Engine};
    ASSERT_TRUE(session.Run("w = LuaUi() c = LuaUi() w:AddComponent(c) lone = LuaUi() s = LuaGameState()"))
        << session.lastError;
    // The four are w, c, lone and s. A child inside a mother still counts as an object of its own.
    EXPECT_EQ(ScriptMade::Count(), 4u);
    // The mother frees its child; each goes once (the sanitizer build checks it).
    session.Close();
    EXPECT_EQ(ScriptMade::Count(), 0u);
}

TEST(LuaUiClassTest, ElementsOfAStateThatWentReadAsGone) {
    LuaSession session{LuaStart::Engine};
    {
        // Lives only in this inner block: at its closing brace the state goes, while the session
        // and the script's global w stay.
        testkit::PushedState pushed(new World());
        ASSERT_TRUE(session.Run(StateTable(pushed.state) + " w = LuaUi() g_ui.AddWindow(w) w:SetId('menu')"));
    }
    // The state deleted its window: it left the made-objects list, and the handle
    // is empty, so the call is refused.
    EXPECT_EQ(ScriptMade::Count(), 0u);
    EXPECT_EQ(session.Eval("w:GetId()"), "");
    // The refusal arrives as an ordinary script error, with its reason in lastError, and the
    // handle's dead object is never reached.
    EXPECT_FALSE(session.Run("w:SetId('again')"));
    EXPECT_NE(session.lastError.find("self reference is a nullpointer"), std::string::npos) << session.lastError;
}

}  // namespace
