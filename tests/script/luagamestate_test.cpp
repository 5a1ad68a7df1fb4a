// A script-driven state on the real frame loop: its events reach the script in
// the order the stack drives the state, and it ends when the script says so.
#include <gtest/gtest.h>

#include "core/app/gamebase.h"
#include "scriptdriven.h"
#include "support/gamerig.h"
#include "support/luasession.h"

namespace {

// Gives a state instance a recorder for each of its six events: "A.update/1"
// names the state, the event and the number of arguments after the instance;
// a hook "on_<event>" on the instance runs after the record.
const char* const kRecorder = R"lua(
events = {}
function Record(state, name)
    for _, event in ipairs({'begin', 'update', 'render', 'finish', 'pause', 'resume'}) do
        state[event] = function(self, ...)
            events[#events + 1] = name .. '.' .. event .. '/' .. select('#', ...)
            local hook = rawget(self, 'on_' .. event)
            if hook then hook(self, ...) end
        end
    end
end
)lua";

class LuaGameStateLoop : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Init();
        Game::startFlags |= StartFlag::Lua;
        ASSERT_TRUE(script.Run(kRecorder));
    }
    void TearDown() override {
        // The test's own Lua state is closed by the test, not by the game.
        Game::startFlags &= ~StartFlag::Lua;
        rig.Close();
        script.Close();
    }
    // Runs the chunk when the game loads, as the game's start-up script would.
    void OnLoad(const std::string& chunk) {
        rig.behavior.onLoad = [this, chunk] { EXPECT_TRUE(script.Run(chunk)) << chunk; };
        rig.game.Begin();
    }

    testkit::GameRig rig{StartFlag::Sdl | StartFlag::Screen};
    testkit::LuaSession script;
    ScriptDriven classes{script};
};

TEST_F(LuaGameStateLoop, EachEventOnceInTheOrderTheStackDrivesIt) {
    OnLoad(R"lua(
        a = NewLuaGameState()
        Record(a, 'A')
        updates = 0
        function a:on_update(dt)
            updates = updates + 1
            if updates == 1 then
                b = NewLuaGameState()
                Record(b, 'B')
                function b:on_update() self.data.canClose = true end
                b:Setup()
            elseif updates == 2 then
                self.data.canClose = true
            end
        end
        a:Setup()
    )lua");
    EXPECT_LT(rig.Loop(30), 30) << "the loop stops once both states are gone";
    EXPECT_EQ(classes.Take("events"),
              "A.begin/0 A.update/1 A.render/0 A.pause/0 B.begin/0 B.update/1 B.finish/0 A.resume/0 "
              "A.update/1 A.finish/0");
    EXPECT_EQ(rig.game.StackSize(), 0u);
    EXPECT_EQ(classes.Object<LuaGameState>("a"), nullptr) << "the popped state's handle is cut";
    EXPECT_EQ(classes.Object<LuaGameState>("b"), nullptr);
}

TEST_F(LuaGameStateLoop, ObjectsAndWindowsRunAfterTheStatesOwnEvents) {
    OnLoad(R"lua(
        a = NewLuaGameState()
        Record(a, 'A')
        function a:on_begin()
            near = NewLuaObject(0, 0)
            far = NewLuaObject(500, 500)
            forced = NewLuaObject(500, 500)
            forced.data.forceUpdate = true
            forced.data.forceRender = true
            forced.data.perspective = -1
            for name, object in pairs({near = near, far = far, forced = forced}) do
                function object:Update(dt) events[#events + 1] = name .. '.Update' end
                function object:Render() events[#events + 1] = name .. '.Render' end
            end
            ui = NewLuaUi()
            function ui:Update(dt) events[#events + 1] = 'ui.Update' end
            function ui:Render(at) events[#events + 1] = 'ui.Render(' .. at.x .. ',' .. at.y .. ')' end
            AddWindow(ui)
        end
        function a:on_update() if near:GetPoolIndex() ~= 0 then error('not pooled') end end
        a:Setup()
    )lua");
    rig.Loop(2);
    // Drawn by layer key: the perspective when set, else the y.
    EXPECT_EQ(classes.Take("events"),
              "A.begin/0 A.update/1 near.Update forced.Update ui.Update A.render/0 forced.Render near.Render "
              "ui.Render(0,0)");
    LuaGameState* state = classes.Object<LuaGameState>("a");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetStatePoolManager(), &state->scriptPools);
    ASSERT_EQ(state->scriptPools.pools.size(), 1u);
    EXPECT_EQ(state->scriptPools.pools[0].getMaxInstances(), 3) << "the slots in use so far";
    EXPECT_EQ(classes.Object<LuaObject>("far")->GetPoolIndex(), 1);
}

TEST_F(LuaGameStateLoop, ASecondSetupLogsAndQueuesNothing) {
    OnLoad(R"lua(
        a = NewLuaGameState()
        Record(a, 'A')
        a:Setup()
        a:Setup()
    )lua");
    EXPECT_EQ(rig.game.PendingCount() + rig.game.StackSize(), 1u);
    int refused = 0;
    for (const std::string& line : script.Lines())
        if (line == "[Setup] The state is already set up; it is queued once only") ++refused;
    EXPECT_EQ(refused, 1);
    rig.Loop(2);
    EXPECT_EQ(classes.Take("events"), "A.begin/0 A.update/1 A.render/0");
    EXPECT_EQ(rig.game.StackSize(), 1u);
}

TEST_F(LuaGameStateLoop, AFailingEventIsLoggedAndTheEngineStepsGoOn) {
    OnLoad(R"lua(
        updates = 0
        a = NewLuaGameState()
        function a:begin()
            o = NewLuaObject(0, 0)
            function o:Update() updates = updates + 1 end
        end
        function a:update()
            self.data.canClose = updates >= 1
            error('broken update')
        end
        a:Setup()
    )lua");
    EXPECT_LT(rig.Loop(10), 10);
    EXPECT_EQ(script.Eval("updates"), "2") << "the state's objects ran in both failing frames";
    int errors = 0;
    for (const std::string& line : script.Lines())
        if (line.rfind("[Pcall] Lua error", 0) == 0) ++errors;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(lua_gettop(script.L()), 0);
}

TEST(LuaGameStateSetup, WithoutARunningGameLogsAndStaysUnqueued) {
    testkit::LuaSession script;
    Game::instance = nullptr;
    LuaGameState state;
    state.Setup();
    EXPECT_FALSE(state.IsSetUp());
    EXPECT_EQ(state.ownerId, nullptr);
    ASSERT_EQ(script.Lines().size(), 1u);
    EXPECT_EQ(script.Lines()[0], "[Setup] No game is running to take the state");
}

}  // namespace
