// The event block as far as the game's start-up and scripts need it: a "lua" block hands
// its events to its script instance's "call", and a "save" block takes the checkpoint
// at its own corner when the body touches it.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "../api/gamescript.h"
#include "game/blocks/quicktimeeventblock.h"
#include "game/level/gamelevel.h"
#include "game/player/genericplayer.h"
#include "game/save/savestate.h"
#include "support/logcapture.h"

namespace {

class StandingBody : public GenericPlayer {
public:
    explicit StandingBody(GenericRect<float> at) { box = at; }
};

// A "lua" block whose call writes "dt/event" for every event it receives.
const char* const kRecordingBlock = R"lua(
events = {}
b = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 32, 48)
function b:call(dt, event)
    events[#events + 1] = dt .. '/' .. event
    shownDuringCall = self.data.showCb
    return true
end
)lua";

// The block is made by the script, so it has a script object behind it, held by the global b. The
// block pointer names a pool slot: after a Kill the same pointer stands for whatever takes the
// slot next, which the reuse tests rely on.
class LuaEventBlock : public ::testing::Test {
protected:
    void SetUp() override {
        script.Pools().Register<QuickTimeEventBlock>(2);
        script.Must(kRecordingBlock);
        ASSERT_EQ(script.Pools().ScanList(-1).size(), 1u);
        block = static_cast<QuickTimeEventBlock*>(script.Pools().ScanList(-1)[0]);
    }
    // The bodies are locals of the tests and are gone by now, so the static pointer must not
    // outlive them into the next test.
    void TearDown() override { GameLevel::PlayerInstance = nullptr; }

    // Joins the recorded events with spaces, oldest first, and gives an empty string for none.
    // Whole numbers appear without decimals, so an update of 1.0 reads as 1/2.
    std::string Events() { return script.Eval("table.concat(events, ' ')"); }

    apitest::GameScript script;
    QuickTimeEventBlock* block = nullptr;
};

TEST_F(LuaEventBlock, ThePoolsRegistrationStaysWithTheEngineAndTheScriptsOwnReachesIt) {
    EXPECT_EQ(Events(), "") << "the pool's registration event, with 0.0, is not sent";
    EXPECT_TRUE(block->forceUpdate);
    EXPECT_TRUE(block->forceRender);
    script.Must("b:Register()");
    EXPECT_EQ(Events(), "1/0");
}

TEST_F(LuaEventBlock, EachFrameTheOverlapComesBeforeTheUpdate) {
    block->Update(0.5f);
    EXPECT_EQ(Events(), "0.5/2") << "no body: only the update event";
    StandingBody body({40, 60, 8, 16});
    GameLevel::PlayerInstance = &body;
    block->Update(1.0f);
    EXPECT_EQ(Events(), "0.5/2 1/1 1/2");
    // Touching edges overlap.
    body.box.x = 48;
    // The block's right edge is at 32 + 16 = 48, exactly the body's x. Half a pixel further, the
    // overlap event stops and the update event alone remains.
    block->Update(1.0f);
    EXPECT_EQ(Events(), "0.5/2 1/1 1/2 1/1 1/2");
    body.box.x = 48.5f;
    block->Update(1.0f);
    EXPECT_EQ(Events(), "0.5/2 1/1 1/2 1/1 1/2 1/2");
}

TEST_F(LuaEventBlock, DamageCollisionAndDrawingReachTheScript) {
    // The damage amount travels in the place of dt, giving 3/5, while collision and drawing send 0
    // there.
    block->NotifyDamage(nullptr, 3);
    block->NotifyCollision(nullptr);
    block->Render();
    EXPECT_EQ(Events(), "3/5 0/4 0/3");
}

TEST_F(LuaEventBlock, TheBoxShowsOnlyWhileTheScriptSetsItInEachCall) {
    block->showCb = true;
    block->Update(1.0f);
    // The flag set from outside is already cleared when the script is called, and as this script
    // never sets it, it stays off afterwards.
    EXPECT_EQ(script.Eval("shownDuringCall"), "false");
    EXPECT_FALSE(block->showCb);
}

TEST_F(LuaEventBlock, AScriptErrorIsLoggedAndTheOtherBlocksAndFramesGoOn) {
    script.Must(
        "bad = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 0, 0) "
        "function bad:call(dt, event) error('the broken block') end");
    lua_State* L = script.lua.L();
    // Taken after the broken block is made, so only the two updates are measured; a value left
    // behind by each failed call would pile up frame by frame.
    const int top = lua_gettop(L);
    testkit::LogCapture log;
    script.Pools().Update(1.0f);
    script.Pools().Update(0.5f);
    EXPECT_TRUE(log.Mentions("the broken block"));
    EXPECT_EQ(Events(), "1/2 0.5/2") << "the working block still hears every frame";
    EXPECT_EQ(lua_gettop(L), top) << "the failed call leaves the stack as it was";
}

// The slot's new block reaches its own script object, never the one the slot held before.
TEST_F(LuaEventBlock, ASlotReusedByAnotherScriptBlockCallsTheNewScriptObject) {
    block->Kill();
    script.Must(
        "later = {} c = g_maker.QuickTimeEventBlock(QuickTimeEventBlock, 64, 48) "
        "function c:call(dt, event) later[#later + 1] = dt .. '/' .. event return true end");
    GameObject* reused = nullptr;
    // The list may hold empty and dead entries, so the live block has to be searched for.
    for (GameObject* object : script.Pools().ScanList(-1))
        if (object != nullptr && !object->IsDead()) reused = object;
    ASSERT_EQ(reused, block) << "the new block took the freed slot";
    EXPECT_FLOAT_EQ(block->box.x, 64);
    block->Update(1.0f);
    EXPECT_EQ(script.Eval("table.concat(later, ' ')"), "1/2");
    EXPECT_EQ(Events(), "") << "the old script object hears nothing";
    // The first collection runs the finalizer of the dropped object and the second frees its
    // memory. That finalizer must not kill the block now living in the slot.
    script.Must("b = nil collectgarbage() collectgarbage()");
    EXPECT_FALSE(block->IsDead()) << "the old object's collection leaves the slot's new block alone";
}

// A reused slot is a fresh block: its handler belongs to the new name.
TEST_F(LuaEventBlock, ASlotReusedByAnotherNameSendsNothing) {
    block->Kill();
    GameObject* reused = script.Pools().AddInstance<QuickTimeEventBlock>(QuickTimeEventBlock(0, 0, "plain"));
    ASSERT_EQ(reused, block);
    // The old script object is still alive in b, so a handler left over in the slot would show up
    // in its events.
    block->Update(1.0f);
    block->Render();
    EXPECT_EQ(Events(), "");
}

TEST(SaveEventBlock, TheTouchingBodyLeavesACheckpointAtTheBlocksCorner) {
    apitest::GameScript script;
    GameLevel level;
    level.levelFile = "tolvanu:demo.xml";
    GameLevel::instance = &level;
    QuickTimeEventBlock save(352, 128, "save");
    EXPECT_EQ(save.box.h, 32);
    StandingBody body({300, 140, 8, 16});
    body.hp = 13;
    GameLevel::PlayerInstance = &body;
    // The saved state is static, so it is emptied first and the values checked below can only come
    // from this block.
    SaveState::g_saveState = SaveState();

    save.Update(1.0f);
    EXPECT_FALSE(save.IsDead()) << "not touched yet";
    // The body's right edge moves from 308 to 346 + 8 = 354, past the block's left edge at 352.
    // The saved position is still the block's corner, not the body's 346, 140.
    body.box.x = 346;
    save.Update(1.0f);
    EXPECT_TRUE(save.IsDead());
    EXPECT_EQ(SaveState::g_saveState.levelFile, "tolvanu:demo.xml");
    EXPECT_EQ(SaveState::g_saveState.position, (GenericPoint<int>{352, 128}));
    EXPECT_EQ(SaveState::g_saveState.hitPoints, 13);

    // Both statics point at locals of this test and must be cleared before those go out of scope.
    GameLevel::PlayerInstance = nullptr;
    GameLevel::instance = nullptr;
}

}  // namespace
